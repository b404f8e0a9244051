#include "exporters/FrameSource.h"

#include <soxr.h>

namespace qelo
{
namespace
{
constexpr int inputBlockFrames = 4096;

class Resampler final : public FrameSource
{
public:
    Resampler (std::unique_ptr<FrameSource> original, int channels, double ratio)
        : source (std::move (original)), input (channels, inputBlockFrames)
    {
        const auto layout = soxr_io_spec (SOXR_FLOAT32_S, SOXR_FLOAT32_S);

        // The precise clock keeps a loop's length exact whatever the ratio.
        const auto quality = soxr_quality_spec (SOXR_HQ, SOXR_HI_PREC_CLOCK);

        // libsoxr sets up shared tables, without a lock, when a resampler is made.
        static std::mutex creation;
        const std::scoped_lock lock (creation);
        converter.reset (soxr_create (1.0, ratio, (unsigned) channels, nullptr, &layout, &quality, nullptr));
    }

    bool read (juce::AudioBuffer<float>& block) override
    {
        for (int done = 0; done < block.getNumSamples();)
        {
            if (converter == nullptr || (used == inputBlockFrames && ! source->read (input)))
                return false;

            used %= inputBlockFrames;
            const auto from = viewOf (input, used, inputBlockFrames - used);
            auto to = viewOf (block, done, block.getNumSamples() - done);
            size_t taken = 0, given = 0;

            if (soxr_process (converter.get(), from.getArrayOfReadPointers(), (size_t) from.getNumSamples(), &taken,
                              const_cast<float**> (to.getArrayOfWritePointers()), (size_t) to.getNumSamples(), &given)
                != nullptr)
                return false;

            used += (int) taken;
            done += (int) given;
        }

        return true;
    }

private:
    const std::unique_ptr<FrameSource> source;
    juce::AudioBuffer<float> input;
    int used = inputBlockFrames;
    std::unique_ptr<soxr, decltype (&soxr_delete)> converter { nullptr, soxr_delete };
};
} // namespace

std::unique_ptr<FrameSource> resampled (std::unique_ptr<FrameSource> source, int channels, double ratio)
{
    return std::make_unique<Resampler> (std::move (source), channels, ratio);
}
} // namespace qelo
