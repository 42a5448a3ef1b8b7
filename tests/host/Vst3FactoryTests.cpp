// Reads the VST3 module's class factory directly, as a host's scanner does.
#include <pluginterfaces/base/ipluginbase.h>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <string>

namespace
{
using Steinberg::IPluginFactory;
using Steinberg::IPluginFactory2;
using Steinberg::PClassInfo2;

struct Module
{
    explicit Module (const std::string& bundle)
    {
        const auto path = bundle + "/Contents/x86_64-linux/The Wender.so";
        handle = dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr)
            return;
        if (auto entry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry")))
            entered = entry (handle);
        if (auto get = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory")))
            factory = get();
    }

    ~Module()
    {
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
    ASSERT_EQ (module.factory->queryInterface (factory2Iid, reinterpret_cast<void**> (&factory2)),
               Steinberg::kResultOk);

    int effects = 0;
    for (Steinberg::int32 i = 0; i < factory2->countClasses(); ++i)
    {
        PClassInfo2 info;
        ASSERT_EQ (factory2->getClassInfo2 (i, &info), Steinberg::kResultOk);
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
