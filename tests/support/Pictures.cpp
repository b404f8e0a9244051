#include "support/Pictures.h"

#include "core/Files.h"

namespace qelo::test
{
namespace
{
juce::Result savePng (const juce::Image& image, const juce::File& target)
{
    // Parallel tests race to create the folder. If it is really missing, the write below says so.
    target.getParentDirectory().createDirectory();

    StagedFile staged (target);
    const auto written =
        staged.write ([&] (juce::OutputStream& out) { return juce::PNGImageFormat().writeImageToStream (image, out); });

    return written.wasOk() ? staged.commitReplacing() : written;
}

juce::Image saveIfWanted (const juce::String& name, juce::Image image)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("QELO_PICTURES", {});

    if (folder.isEmpty())
        return image;

    const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (folder).getChildFile (name + ".png");

    if (const auto saved = savePng (image, target); saved.failed())
        throw std::runtime_error ((target.getFullPathName() + ": " + saved.getErrorMessage()).toStdString());

    return image;
}
} // namespace

juce::Image render (int width, int height, const PaintFunction& paint)
{
    // The software renderer gives the same pixels on every system.
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paint (g);
    return image;
}

juce::Image render (juce::Component& component)
{
    return render (component.getWidth(), component.getHeight(),
                   [&] (juce::Graphics& g) { component.paintEntireComponent (g, false); });
}

juce::Image takePicture (const juce::String& name, int width, int height, const PaintFunction& paint)
{
    return saveIfWanted (name, render (width, height, paint));
}

juce::Image takePicture (const juce::String& name, juce::Component& component)
{
    return saveIfWanted (name, render (component));
}

bool looksTheSame (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace qelo::test
