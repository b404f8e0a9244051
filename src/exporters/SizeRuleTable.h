#pragma once

#include "exporters/SizeRules.h"

#include <array>

/** The size rules as the user sees them. */
namespace qelo::sizeopt
{
/** How audible a rule is. */
struct Tier
{
    const char* label;
    const char8_t* czechLabel;
    int qualityPenalty;
};

inline constexpr std::array<Tier, 4> tiers { {
    { "inaudible", u8"neslyšitelné", 0 },
    { "near-inaudible", u8"téměř neslyš.", 4 },
    { "slightly audible", u8"mírně slyš.", 10 },
    { "audible", u8"slyšitelné", 20 },
} };

struct Rule
{
    int id;   ///< Its row in `rules`.
    int tier; ///< Into `tiers`.
    bool Settings::*flag;
    const char* title;
    const char* description;
    const char8_t* czechTitle;
    const char8_t* czechDescription;
};

/** From the least audible to the most, which is the order in which they are applied. */
inline constexpr std::array<Rule, 8> rules { {
    { 0, 0, &Settings::trimAfterLoop, "Trim after loop",
      "Looped samples keep repeating the loop in the exported instrument, so audio after LOOP OUT is never played.",
      u8"Oříznout za koncem smyčky",
      u8"Smyčkované samply v exportu hrají smyčku dokola, zvuk za LOOP OUT se nikdy nepřehraje." },
    { 1, 1, &Settings::sixteenBit, "16-bit",
      "24/32-bit samples are written as 16-bit. Inaudible for almost all finished instruments.", u8"16 bitů",
      u8"24/32bitové samply se uloží jako 16bitové. U hotových nástrojů neslyšitelné." },
    { 2, 1, &Settings::monoWhereFakeStereo, "Mono where stereo is fake",
      "Stereo files whose left and right channels are practically identical are stored as mono.",
      u8"Mono, kde je stereo jen zdánlivé",
      u8"Stereo soubory s prakticky shodným levým a pravým kanálem se uloží jako mono." },
    { 3, 1, &Settings::rate44k, "44.1 kHz",
      "Samples above 44.1 kHz are resampled to 44.1 kHz. Only content above 20 kHz is lost.", u8"44,1 kHz",
      u8"Samply nad 44,1 kHz se převzorkují na 44,1 kHz. Ztratí se jen obsah nad 20 kHz." },
    { 4, 2, &Settings::releaseMax3s, "Release max 3 s",
      "Release tails are shortened to 3 seconds after note-off with a fade-out.", u8"Doznění max. 3 s",
      u8"Doznění se po uvolnění klávesy zkrátí na 3 s s plynulým dozněním." },
    { 5, 3, &Settings::releaseMax1_5s, "Release max 1.5 s",
      "Release tails are shortened to 1.5 seconds. Noticeable on pianos, bells and pads.", u8"Doznění max. 1,5 s",
      u8"Doznění se zkrátí na 1,5 s. Slyšitelné u klavírů, zvonů a padů." },
    { 6, 3, &Settings::rate32k, "32 kHz",
      "Samples are resampled to 32 kHz. Removes treble above 16 kHz; audible on bright sounds.", u8"32 kHz",
      u8"Převzorkování na 32 kHz. Odstraní výšky nad 16 kHz, slyšitelné u jasných zvuků." },
    { 7, 3, &Settings::everythingMono, "Everything mono",
      "Every stereo sample is mixed to mono. The instrument loses its stereo image.", u8"Všechno mono",
      u8"Všechny stereo samply se smíchají do mona. Nástroj ztratí stereo obraz." },
} };
} // namespace qelo::sizeopt
