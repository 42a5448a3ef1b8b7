// Reads the VST3 module's class factory directly, as a host's scanner does.
#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <string>

namespace
{
using Steinberg::IPluginFactory;
using Steinberg::IPluginFactory2;
using Steinberg::PClassInfo2;

// Built the same way as the path inside Module, because isLoaded can only find a library by a name
// that resolves to the file that was opened.
const std::string vst3Library = std::string (WENDER_VST3_BUNDLE) + "/Contents/x86_64-linux/The Wender.so";
const std::string lv2Library = std::string (WENDER_LV2_BUNDLE) + "/libThe Wender.so";

bool isLoaded (const std::string& path)
{
    // RTLD_NOLOAD never brings the library in: it yields a handle only when the library is already
    // resident. That success still adds a reference, so it is closed again below; otherwise the
    // check itself would keep the library in memory.
    auto* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose (handle);
    return true;
}

/** The dynamic symbols a library takes from others, as nm lists them. */
std::string importsOf (const std::string& path)
{
    // The quotes are needed because the library file names contain a space.
    const auto command = "nm -D --undefined-only '" + path + "'";
    // The deleter runs pclose on every return path. If popen fails the pointer is null, pclose is
    // not called and the result is an empty string, which callers have to tell apart from a
    // library without imports.
    std::unique_ptr<FILE, int (*) (FILE*)> pipe (popen (command.c_str(), "r"), pclose);
    std::string out;
    char buffer[4096];
    while (pipe != nullptr && fgets (buffer, sizeof (buffer), pipe.get()) != nullptr)
        out += buffer;
    return out;
}

// Holds a loaded VST3 module for one scope, following the host's sequence: open, ModuleEntry,
// GetPluginFactory, and the reverse on destruction. The constructor does not throw; a step that
// fails leaves its field at the default, so tests assert on the fields before using them.
struct Module
{
    explicit Module (const std::string& bundle)
    {
        const auto path = bundle + "/Contents/x86_64-linux/The Wender.so";
        handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        // On Linux ModuleEntry takes the dlopen handle. Its result is kept because ModuleExit may
        // only follow an entry that succeeded.
        if (auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry")))
            entered = entry (handle);
        if (auto get = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory")))
            factory = get();
    }

    ~Module()
    {
        // The factory's code lives in the library, so its reference has to go before ModuleExit
        // and dlclose.
        if (factory != nullptr)
            factory->release();
        if (handle != nullptr)
        {
            if (auto exit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit")); exit != nullptr && entered)
                exit();
            dlclose (handle);
        }
    }

    void* handle = nullptr;
    bool entered = false;
    IPluginFactory* factory = nullptr;
};
} // namespace

TEST (Vst3Factory, EffectClassCarriesTheProductIdentity)
{
    Module module (WENDER_VST3_BUNDLE);
    ASSERT_NE (module.handle, nullptr) << dlerror();
    ASSERT_TRUE (module.entered);
    ASSERT_NE (module.factory, nullptr);

    const Steinberg::TUID factory2Iid = INLINE_UID (0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    IPluginFactory2* factory2 = nullptr;
    // A successful query hands out a reference of its own, released at the end of the test; Module
    // separately releases the one it got from GetPluginFactory.
    ASSERT_EQ (module.factory->queryInterface (factory2Iid, reinterpret_cast<void**> (&factory2)),
               Steinberg::kResultOk);

    int effects = 0;
    for (Steinberg::int32 i = 0; i < factory2->countClasses(); ++i)
    {
        PClassInfo2 info;
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), Steinberg::kResultOk);
        // The factory also lists classes of other categories, such as the edit controller, so only
        // audio effects are compared and counted.
        if (std::string (info.category) != "Audio Module Class")
            continue;
        ++effects;
        EXPECT_STREQ (info.name, "The Wender");
        EXPECT_STREQ (info.vendor, "The Wender");
        EXPECT_STREQ (info.subCategories, "Fx|Pitch Shift");
        EXPECT_STREQ (info.version, "1.0.0");
        EXPECT_STREQ (info.sdkVersion, "VST 3.8.0");
    }
    EXPECT_EQ (effects, 1);
    factory2->release();
}

// A host that lets the plug-in go must be able to unload it: a per-thread object with a
// destructor, or an exported symbol a kept library binds to, would pin it in memory for as
// long as the host runs.
TEST (ModuleUnloading, Vst3UnloadsOnceTheHostLetsGoOfAnInstance)
{
    // Without this, a copy left resident by something earlier in the process would make the final
    // check say nothing about this instance.
    ASSERT_FALSE (isLoaded (vst3Library));
    {
        Module module (WENDER_VST3_BUNDLE);
        ASSERT_NE (module.factory, nullptr) << dlerror();

        // The result is received as a plain FUnknown, so one loop can create classes of different
        // kinds without knowing their specific interfaces.
        const Steinberg::TUID unknownIid = INLINE_UID (0x00000000, 0x00000000, 0xC0000000, 0x00000046);
        int made = 0;
        for (Steinberg::int32 i = 0; i < module.factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info;
            ASSERT_EQ (module.factory->getClassInfo (i, &info), Steinberg::kResultOk);
            Steinberg::FUnknown* instance = nullptr;
            if (module.factory->createInstance (info.cid, unknownIid, reinterpret_cast<void**> (&instance))
                    == Steinberg::kResultOk
                && instance != nullptr)
            {
                ++made;
                // Drops the only reference taken here, so the object is gone before Module closes
                // the library at the end of the scope.
                instance->release();
            }
        }
        EXPECT_GE (made, 2); // the processor and its controller
        // Shows that isLoaded recognises this path while the module is open, so the false expected
        // afterwards means unloaded and not merely a path that never matches.
        EXPECT_TRUE (isLoaded (vst3Library));
    }
    EXPECT_FALSE (isLoaded (vst3Library));
}

TEST (ModuleUnloading, Lv2UnloadsOnceClosed)
{
    ASSERT_FALSE (isLoaded (lv2Library));
    auto* handle = dlopen (lv2Library.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();
    EXPECT_NE (dlsym (handle, "lv2_descriptor"), nullptr);
    dlclose (handle);
    EXPECT_FALSE (isLoaded (lv2Library));
}

TEST (ModuleUnloading, ModulesRegisterNoPerThreadDestructors)
{
    for (const auto& library : { vst3Library, lv2Library })
    {
        const auto imports = importsOf (library);
        // Guards the next check: if nm failed, the empty text would contain no forbidden symbol
        // either and the test would pass without having looked at anything.
        ASSERT_NE (imports.find ("dlopen"), std::string::npos) << "nm could not read " << library;
        // C++ runtimes register thread_local destructors through this function, and glibc keeps a
        // library mapped while such destructors are pending. The substring search also matches the
        // __cxa_thread_atexit_impl variant.
        EXPECT_EQ (imports.find ("__cxa_thread_atexit"), std::string::npos) << library;
    }
}
