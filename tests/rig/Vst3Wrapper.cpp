/*
 * Compiles JUCE's VST3 client with its plug-in macros pointed at `identity`, so the same source
 * serves instruments and effects. The macros have to be defined before the client source is
 * included.
 */
#include "rig/Identity.h"

#define JucePlugin_Name qelo::rig::identity.name
#define JucePlugin_PluginCode qelo::rig::identity.code
#define JucePlugin_VSTUniqueID qelo::rig::identity.code
#define JucePlugin_Vst3Category (qelo::rig::identity.isInstrument ? "Instrument|Synth" : "Fx")

#define JucePlugin_Manufacturer "QELO"
#define JucePlugin_ManufacturerCode 0x51656c6f
#define JucePlugin_ManufacturerEmail ""
#define JucePlugin_ManufacturerWebsite ""
#define JucePlugin_VersionCode 0x10000
#define JucePlugin_VersionString "1.0.0"

// The preprocessor needs these, so they are the same for instruments and effects.
#define JucePlugin_Build_VST3 1
// Stays 0 for instruments too; the category string is what sets them apart.
#define JucePlugin_IsSynth 0
#define JucePlugin_WantsMidiInput 1
#define JucePlugin_ProducesMidiOutput 0
#define JucePlugin_EditorRequiresKeyboardFocus 0
#define JUCE_VST3_CAN_REPLACE_VST2 0

#include <juce_audio_plugin_client/juce_audio_plugin_client_VST3.cpp>
