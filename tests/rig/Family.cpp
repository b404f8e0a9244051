// One bundle that holds several processor classes, as vendors ship a family of instruments and effects.
// JUCE's wrapper makes one class per module, so each member is a module of its own in the bundle's
// Resources, and this module's factory lists all of their classes as if they were its own.
#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <string>
#include <vector>

namespace
{
using namespace Steinberg;

/** In the order the factory lists them. */
constexpr std::array memberNames { "QELO Family Delay", "QELO Family Organ", "QELO Family Bells",
                                   "QELO Family Dimmer" };

using EntryFunction = bool (*) (void*);
using ExitFunction = bool (*)();
using FactoryFunction = IPluginFactory*(PLUGIN_API*) ();

// Plain handles without a destructor: closeMembers gives back both the module and the factory
// reference.
struct Member
{
    void* module = nullptr;
    IPluginFactory* factory = nullptr;
};

// Empty until openMembers has run. The order decides the class numbers that forward works out, so
// it must not change while a host uses the factory.
std::vector<Member> members;

std::string resourcesFolder()
{
    Dl_info self {};
    // Asks the dynamic linker which module contains this very function, which gives the bundle's
    // own path wherever it is installed.
    dladdr (reinterpret_cast<void*> (&resourcesFolder), &self);
    std::string path = self.dli_fname != nullptr ? self.dli_fname : "";

    // .../X.vst3/Contents/x86_64-linux/X.so -> .../X.vst3/Contents/Resources/
    path.erase (path.find_last_of ('/'));
    // Keeps the slash this time: /a/X.vst3/Contents/x86_64-linux is left as /a/X.vst3/Contents/.
    path.erase (path.find_last_of ('/') + 1);
    return path + "Resources/";
}

// Called from both ModuleEntry and GetPluginFactory. Once the list is filled, a further call loads
// nothing again.
bool openMembers()
{
    if (! members.empty())
        return true;

    for (const auto* name : memberNames)
    {
        Member member;
        // RTLD_NOW makes an unresolved symbol fail here instead of at a later call. RTLD_LOCAL
        // keeps the members' symbols apart, as they all export the same entry names.
        member.module = dlopen ((resourcesFolder() + name + ".so").c_str(), RTLD_NOW | RTLD_LOCAL);

        if (member.module == nullptr)
            return false;

        // Looked up through the member's handle, because this module exports functions of the same
        // names.
        const auto entry = reinterpret_cast<EntryFunction> (dlsym (member.module, "ModuleEntry"));
        const auto factory = reinterpret_cast<FactoryFunction> (dlsym (member.module, "GetPluginFactory"));

        // The member is initialised with its own handle, as a host would do it, and before its
        // factory is asked for.
        if (entry == nullptr || factory == nullptr || ! entry (member.module))
            return false;

        member.factory = factory();
        members.push_back (member);
    }

    return true;
}

// The order matters for each member: its factory is released while its code is still loaded, then
// its exit function runs, and only then is the module unloaded.
void closeMembers()
{
    for (auto& member : members)
    {
        if (member.factory != nullptr)
            member.factory->release();

        if (const auto exit = reinterpret_cast<ExitFunction> (dlsym (member.module, "ModuleExit")))
            exit();

        dlclose (member.module);
    }

    members.clear();
}

// A successful query adds a reference, which the caller has to release. A factory without the
// interface yields null.
template <typename Interface>
Interface* as (IPluginFactory* factory, const TUID wanted)
{
    void* found = nullptr;
    return factory->queryInterface (wanted, &found) == kResultOk ? static_cast<Interface*> (found) : nullptr;
}

// The SDK's interfaces are released, never deleted, so they have no virtual destructors.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

class FamilyFactory final : public IPluginFactory3
{
public:
    tresult PLUGIN_API queryInterface (const TUID wanted, void** object) override
    {
        for (const auto* known : { &FUnknown_iid, &IPluginFactory_iid, &IPluginFactory2_iid, &IPluginFactory3_iid })
        {
            if (FUnknownPrivate::iidEqual (wanted, *known))
            {
                // The caller receives a reference of its own. The interfaces form one chain of
                // inheritance, so the same pointer serves all four ids.
                addRef();
                *object = this;
                return kResultOk;
            }
        }

        *object = nullptr;
        return kNoInterface;
    }

    uint32 PLUGIN_API addRef() override { return ++references; }
    // Only counts and never deletes, since the factory is a static object.
    uint32 PLUGIN_API release() override { return --references; }

    tresult PLUGIN_API getFactoryInfo (PFactoryInfo* info) override
    {
        *info = PFactoryInfo ("QELO", "", "", PFactoryInfo::kUnicode);
        return kResultOk;
    }

    int32 PLUGIN_API countClasses() override
    {
        int32 count = 0;

        for (const auto& member : members)
            count += member.factory->countClasses();

        return count;
    }

    tresult PLUGIN_API getClassInfo (int32 index, PClassInfo* info) override
    {
        return forward (index,
                        [info] (IPluginFactory* factory, int32 local) { return factory->getClassInfo (local, info); });
    }

    tresult PLUGIN_API getClassInfo2 (int32 index, PClassInfo2* info) override
    {
        return forwardAs<IPluginFactory2> (index, IPluginFactory2_iid,
                                           [info] (IPluginFactory2* second, int32 local)
                                           { return second->getClassInfo2 (local, info); });
    }

    tresult PLUGIN_API getClassInfoUnicode (int32 index, PClassInfoW* info) override
    {
        return forwardAs<IPluginFactory3> (index, IPluginFactory3_iid,
                                           [info] (IPluginFactory3* third, int32 local)
                                           { return third->getClassInfoUnicode (local, info); });
    }

    // A class id carries no number, so the members are asked in turn until one of them can create
    // it.
    tresult PLUGIN_API createInstance (FIDString cid, FIDString wanted, void** object) override
    {
        for (const auto& member : members)
            if (member.factory->createInstance (cid, wanted, object) == kResultOk)
                return kResultOk;

        *object = nullptr;
        return kNoInterface;
    }

    tresult PLUGIN_API setHostContext (FUnknown* context) override
    {
        for (const auto& member : members)
        {
            // Holds an extra reference, or null for a member without this interface; release below
            // copes with both.
            auto* third = as<IPluginFactory3> (member.factory, IPluginFactory3_iid);

            if (third != nullptr)
                third->setHostContext (context);

            release (third);
        }

        return kResultOk;
    }

private:
    static void release (FUnknown* object)
    {
        if (object != nullptr)
            object->release();
    }

    /** Hands a class of the whole family to the member that holds it, under its own number there. */
    template <typename Call>
    static tresult forward (int32 index, Call call)
    {
        for (const auto& member : members)
        {
            // With two members of 2 classes each, index 3 passes the first, becomes 1 and reaches
            // the second member's class 1.
            const auto count = member.factory->countClasses();

            // A negative index is below any count, so it ends up here at the first member and is
            // refused.
            if (index < count)
                return index >= 0 ? call (member.factory, index) : kInvalidArgument;

            index -= count;
        }

        return kInvalidArgument;
    }

    /** The same, through a later interface of the member's factory, which an older member may not have. */
    template <typename Interface, typename Call>
    static tresult forwardAs (int32 index, const TUID iid, Call call)
    {
        return forward (index,
                        [&] (IPluginFactory* factory, int32 local)
                        {
                            auto* later = as<Interface> (factory, iid);
                            // The result is kept in a variable because the reference must be given
                            // back after the call and before returning.
                            const auto result = later != nullptr ? call (later, local) : kNotImplemented;
                            release (later);
                            return result;
                        });
    }

    // Starts at 1 for the static object itself, so balanced calls by hosts do not bring it to 0.
    std::atomic<uint32> references { 1 };
};

FamilyFactory family;
} // namespace

extern "C"
{
    SMTG_EXPORT_SYMBOL bool ModuleEntry (void*)
    {
        return openMembers();
    }

    SMTG_EXPORT_SYMBOL bool ModuleExit()
    {
        closeMembers();
        return true;
    }

    SMTG_EXPORT_SYMBOL IPluginFactory* PLUGIN_API GetPluginFactory()
    {
        // Opens the members for a caller that comes here while none are loaded; otherwise it
        // returns at once.
        if (! openMembers())
            return nullptr;

        // The caller owns the reference it gets and releases it when done.
        family.addRef();
        return &family;
    }
}
