// A stand-in for the module of a VST3 bundle that is not ours: it loads the real module, hands on its factory,
// and writes down what the host gives the instrument's process call and what the instrument plays, so that an
// outside test can hold what was sent against what was heard without trusting the host's own account.
//
// Each line of the log is one record: the kind, the processor, the monotonic time of the process call in ns, the
// processor's frame count at the block's start, then
//   N / F   a note-on / note-off: its offset in the block, key, velocity and channel;
//   P       a parameter change: 0, the parameter's id, 0, the number of points;
//   E       another event: its offset and its type;
//   D       a note event withheld from the instrument (NOTE_TAP_DROP): offset, key, velocity, 0 on or 1 off;
//   B       the block: its length, then the output's peak and the peaks of its 32-frame chunks, comma-separated.
//
// NOTE_TAP_REAL names the real module and NOTE_TAP_LOG the log, to which ".<process id>" is added. With
// NOTE_TAP_DROP=edge every note event whose offset is a non-zero multiple of 16 frames is withheld, so that a real
// instrument's sound shows what an instrument that drops such events does; with NOTE_TAP_DROP=off:N every Nth
// note-off is, so that it shows whether the program's silencing ends a note whose note-off was lost. The log is written
// from a thread of its own; the process call only fills a ring that was allocated before it.

#include "pluginterfaces/base/ipluginbase.h"
#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivstevents.h"
#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr int chunkFrames = 32, maxChunks = 64;

struct Record
{
    char kind;
    void* processor;
    long long ns;
    long long frame;
    int offset;
    int key;
    float velocity;
    int channel;
    float peak;
    float chunks[maxChunks];
};

constexpr size_t ringSize = 1 << 18;
Record* ring = nullptr;
std::atomic<size_t> written { 0 }, flushed { 0 };

void* realModule = nullptr;
using ProcessFunction = tresult (*) (void*, ProcessData&);
using CreateFunction = tresult (*) (void*, FIDString, FIDString, void**);
ProcessFunction realProcess = nullptr;
CreateFunction realCreate = nullptr;

struct Position
{
    void* processor;
    long long frame;
};
Position positions[64];

const char* const dropMode = getenv ("NOTE_TAP_DROP");
const bool dropEdges = dropMode != nullptr && strcmp (dropMode, "edge") == 0;
// "off:N": of the note-offs that end a note (the first after a note-on of their key), every Nth is withheld,
// wherever it lies.
const int dropEveryOff = dropMode != nullptr && strncmp (dropMode, "off:", 4) == 0 ? atoi (dropMode + 4) : 0;
const bool dropping = dropEdges || dropEveryOff > 0;
int notesEnded = 0;
bool keySounding[16][128] {};

long long nowNs()
{
    timespec t {};
    clock_gettime (CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

// One audio thread fills the ring; a full ring loses records rather than wait.
void push (const Record& record)
{
    const size_t at = written.load (std::memory_order_relaxed);

    if (at - flushed.load (std::memory_order_acquire) >= ringSize)
        return;

    ring[at % ringSize] = record;
    written.store (at + 1, std::memory_order_release);
}

void writeLog()
{
    char path[1024];
    const char* base = getenv ("NOTE_TAP_LOG");
    snprintf (path, sizeof path, "%s.%d", base != nullptr ? base : "note-tap.log", (int) getpid());

    for (;;)
    {
        if (FILE* file = fopen (path, "a"))
        {
            const size_t end = written.load (std::memory_order_acquire);

            for (size_t at = flushed.load (std::memory_order_relaxed); at < end; ++at)
            {
                const Record& r = ring[at % ringSize];
                fprintf (file, "%c %p %lld %lld %d %d %.4f %d %.6f", r.kind, r.processor, r.ns, r.frame, r.offset,
                         r.key, r.velocity, r.channel, r.peak);

                if (r.kind == 'B')
                    for (int i = 0; i < std::min (maxChunks, (r.offset + chunkFrames - 1) / chunkFrames); ++i)
                        fprintf (file, "%c%.6f", i == 0 ? ' ' : ',', r.chunks[i]);

                fputc ('\n', file);
            }

            fclose (file);
            flushed.store (end, std::memory_order_release);
        }

        usleep (100000);
    }
}

long long& framesOf (void* processor)
{
    for (auto& p : positions)
        if (p.processor == processor)
            return p.frame;

    for (auto& p : positions)
        if (p.processor == nullptr)
        {
            p.processor = processor;
            return p.frame;
        }

    return positions[0].frame;
}

// The host's events less those withheld.
struct KeptEvents final : IEventList
{
    IEventList* given = nullptr;
    int32 kept[4096] {};
    int32 count = 0;

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        if (FUnknownPrivate::iidEqual (iid, IEventList_iid) || FUnknownPrivate::iidEqual (iid, FUnknown_iid))
        {
            *object = this;
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    int32 PLUGIN_API getEventCount() override { return count; }

    tresult PLUGIN_API getEvent (int32 index, Event& e) override
    {
        return index >= 0 && index < count ? given->getEvent (kept[index], e) : kResultFalse;
    }

    tresult PLUGIN_API addEvent (Event& e) override { return given->addEvent (e); }
};
KeptEvents keptEvents;

void noteEvents (void* processor, long long ns, long long frame, IEventList& events)
{
    keptEvents.count = 0;

    for (int32 i = 0; i < events.getEventCount(); ++i)
    {
        Event e {};

        if (events.getEvent (i, e) != kResultOk)
            continue;

        const bool on = e.type == Event::kNoteOnEvent, off = e.type == Event::kNoteOffEvent;

        const bool onEdge = (on || off) && e.sampleOffset > 0 && e.sampleOffset % 16 == 0;
        const int channel = std::clamp ((int) (on ? e.noteOn.channel : e.noteOff.channel), 0, 15);
        const int key = std::clamp ((int) (on ? e.noteOn.pitch : e.noteOff.pitch), 0, 127);
        const bool endsNote = off && keySounding[channel][key];
        const bool nthOff = endsNote && dropEveryOff > 0 && ++notesEnded % dropEveryOff == 0;

        // a withheld note-off leaves its note sounding
        if (on)
            keySounding[channel][key] = true;
        else if (off && ! nthOff)
            keySounding[channel][key] = false;

        if ((dropEdges && onEdge) || nthOff)
        {
            push ({ 'D',
                    processor,
                    ns,
                    frame,
                    e.sampleOffset,
                    on ? e.noteOn.pitch : e.noteOff.pitch,
                    on ? e.noteOn.velocity : 0.0f,
                    on ? 0 : 1,
                    0.0f,
                    {} });
            continue;
        }

        if (keptEvents.count < 4096)
            keptEvents.kept[keptEvents.count++] = i;

        if (on)
            push ({ 'N',
                    processor,
                    ns,
                    frame,
                    e.sampleOffset,
                    e.noteOn.pitch,
                    e.noteOn.velocity,
                    e.noteOn.channel,
                    0.0f,
                    {} });
        else if (off)
            push ({ 'F',
                    processor,
                    ns,
                    frame,
                    e.sampleOffset,
                    e.noteOff.pitch,
                    e.noteOff.velocity,
                    e.noteOff.channel,
                    0.0f,
                    {} });
        else
            push ({ 'E', processor, ns, frame, e.sampleOffset, (int) e.type, 0.0f, 0, 0.0f, {} });
    }
}

tresult tappedProcess (void* processor, ProcessData& data)
{
    const long long ns = nowNs();
    long long& frame = framesOf (processor);
    IEventList* given = data.inputEvents;

    if (given != nullptr)
        noteEvents (processor, ns, frame, *given);

    if (auto* changes = data.inputParameterChanges)
        for (int32 i = 0; i < changes->getParameterCount(); ++i)
            if (auto* queue = changes->getParameterData (i))
                push ({ 'P',
                        processor,
                        ns,
                        frame,
                        0,
                        (int) queue->getParameterId(),
                        0.0f,
                        queue->getPointCount(),
                        0.0f,
                        {} });

    if (dropping && given != nullptr)
    {
        keptEvents.given = given;
        data.inputEvents = &keptEvents;
    }

    const tresult result = realProcess (processor, data);
    data.inputEvents = given;

    Record block { 'B', processor, ns, frame, data.numSamples, 0, 0.0f, 0, 0.0f, {} };

    if (data.symbolicSampleSize == kSample32)
        for (int32 bus = 0; bus < data.numOutputs; ++bus)
            for (int32 channel = 0; channel < data.outputs[bus].numChannels; ++channel)
                if (const float* samples = data.outputs[bus].channelBuffers32 != nullptr
                                               ? data.outputs[bus].channelBuffers32[channel]
                                               : nullptr)
                    for (int32 i = 0; i < data.numSamples; ++i)
                    {
                        const float level = std::fabs (samples[i]);
                        block.peak = std::fmax (block.peak, level);

                        if (i / chunkFrames < maxChunks)
                            block.chunks[i / chunkFrames] = std::fmax (block.chunks[i / chunkFrames], level);
                    }

    push (block);
    frame += data.numSamples;
    return result;
}

// The pages of a table of virtual functions may hold writable data too, so they stay writable.
void replaceSlot (void* object, int slot, void* replacement, void** original)
{
    void** table = *static_cast<void***> (object);

    if (table[slot] == replacement)
        return;

    *original = table[slot];
    const auto page = (uintptr_t) sysconf (_SC_PAGESIZE);
    const auto start = reinterpret_cast<uintptr_t> (&table[slot]) & ~(page - 1);
    mprotect (reinterpret_cast<void*> (start), page * 2, PROT_READ | PROT_WRITE);
    table[slot] = replacement;
}

constexpr int createInstanceSlot = 6, processSlot = 9;

tresult tappedCreate (void* factory, FIDString classId, FIDString iid, void** object)
{
    const tresult result = realCreate (factory, classId, iid, object);

    if (result == kResultOk && *object != nullptr)
    {
        void* processor = nullptr;

        if (static_cast<FUnknown*> (*object)->queryInterface (IAudioProcessor_iid, &processor) == kResultOk
            && processor != nullptr)
        {
            replaceSlot (processor, processSlot, reinterpret_cast<void*> (&tappedProcess),
                         reinterpret_cast<void**> (&realProcess));
            static_cast<FUnknown*> (processor)->release();
        }
    }

    return result;
}

void* realSymbol (const char* name)
{
    if (realModule == nullptr)
    {
        const char* path = getenv ("NOTE_TAP_REAL");
        realModule = path != nullptr ? dlopen (path, RTLD_NOW | RTLD_LOCAL) : nullptr;

        if (realModule == nullptr)
        {
            fprintf (stderr, "note tap: cannot open %s: %s\n", path != nullptr ? path : "(NOTE_TAP_REAL is not set)",
                     dlerror());
            return nullptr;
        }

        ring = static_cast<Record*> (calloc (ringSize, sizeof (Record)));
        std::thread (writeLog).detach();
    }

    return dlsym (realModule, name);
}
} // namespace

extern "C"
{
    __attribute__ ((visibility ("default"))) bool ModuleEntry (void*)
    {
        auto* entry = reinterpret_cast<bool (*) (void*)> (realSymbol ("ModuleEntry"));
        return entry == nullptr || entry (realModule);
    }

    __attribute__ ((visibility ("default"))) bool ModuleExit()
    {
        auto* exit = reinterpret_cast<bool (*)()> (realSymbol ("ModuleExit"));
        return exit == nullptr || exit();
    }

    __attribute__ ((visibility ("default"))) IPluginFactory* GetPluginFactory()
    {
        auto* get = reinterpret_cast<IPluginFactory* (*) ()> (realSymbol ("GetPluginFactory"));
        IPluginFactory* factory = get != nullptr ? get() : nullptr;

        if (factory != nullptr)
            replaceSlot (factory, createInstanceSlot, reinterpret_cast<void*> (&tappedCreate),
                         reinterpret_cast<void**> (&realCreate));

        return factory;
    }
}
