/*
 * Holds the table of recording targets and the functions that turn box items into a Choice and
 * back. Stored settings enter through initialChoice; a pick in the target box goes through
 * chooseTarget, and one in the other two boxes through chooseBitsAndRate. Both take the old Choice
 * by value and return the new one, so the one thing kept here is the constant table, whose order
 * decides between targets with the same format.
 */
#include "start/SampleFormats.h"

#include "start/StartText.h"

namespace qelo
{
const std::vector<SampleFormatTarget>& sampleFormatTargets()
{
    static const std::vector<SampleFormatTarget> targets {
        { 1, u8"Podle zvukové karty", "As the audio device runs", 24, 0,
          u8"24 bit a frekvence, na které právě běží zvuková karta. Nic se "
          u8"nepřepíná, jako dosud.",
          "24-bit at the rate the audio device runs at now. Nothing is switched, as before." },
        { 2, u8"Počítač, DAW, Kontakt, SFZ", "Computer, DAW, Kontakt, SFZ", 24, 48000,
          u8"Doporučeno, když nevíte. Plná kvalita pro práci v počítači, Kontakt, "
          u8"SFZ přehrávače a další úpravy.",
          "Recommended when unsure. Full quality for the computer, Kontakt, SFZ players and further editing." },
        { 3, u8"Yamaha Genos / PSR-SX", "Yamaha Genos / PSR-SX", 16, 44100,
          u8"Pro Yamaha Expansion Manager (vlastní zvuky do Genos a PSR-SX). Yamaha "
          u8"pracuje s 44,1 kHz; 16 bit šetří paměť nástroje. Ověřte v návodu "
          u8"svého modelu.",
          "For Yamaha Expansion Manager (own voices for Genos and PSR-SX). Yamaha works at 44.1 kHz; 16-bit saves "
          "instrument memory. Check your model's manual." },
        { 4, u8"Korg Pa (Pa700 až Pa5X)", "Korg Pa (Pa700 to Pa5X)", 16, 48000,
          u8"Korg řady Pa pracuje se samply 48 kHz; 16 bit šetří paměť nástroje. "
          u8"Ověřte v návodu svého modelu.",
          "The Korg Pa series works with 48 kHz samples; 16-bit saves instrument memory. Check your model's manual." },
        { 5, u8"CD kvalita, SF2, starší nástroje", "CD quality, SF2, older instruments", 16, 44100,
          u8"44,1 kHz / 16 bit je nejrozšířenější formát; přečte ho téměř každý "
          u8"sampler a nástroj. SF2 se vždy ukládá 16 bit.",
          "44.1 kHz / 16-bit is the most widely read format; almost every sampler and instrument loads it. SF2 is "
          "always 16-bit." },
        { 6, u8"Archiv, nejvyšší kvalita", "Archive, highest quality", 24, 96000,
          u8"Dvojnásobná velikost souborů. Má smysl pro archiv nebo další "
          u8"zpracování; při hraní rozdíl neuslyšíte.",
          "Twice the file size. Useful for archiving or further processing; you will not hear a difference when "
          "playing." },
    };
    return targets;
}

int findSampleFormatTarget (int bits, int zevuraVate)
{
    // Table order breaks ties: 16 bit at 44100 Hz fits targets 3 and 5 and gives 3, while 24 bit
    // at 44100 Hz fits none and gives 0.
    for (const auto& target : sampleFormatTargets())
        if (target.bits == bits && target.zevuraVate == zevuraVate)
            return target.id;

    return 0;
}

namespace sampleformat
{
namespace
{
const SampleFormatTarget* targetWithId (int id)
{
    for (const auto& target : sampleFormatTargets())
        if (target.id == id)
            return &target;

    return nullptr;
}
} // namespace

Choice initialChoice (int storedTarget, int storedBits, int storedRate)
{
    Choice choice;
    // Stored bits other than 16, such as 0 or 32, become 24.
    choice.bits = storedBits == 16 ? 16 : 24;
    choice.rate = storedRate;
    // A stored id that the table knows wins over the search: 5 with 16 bit and 44100 Hz stays 5,
    // where the search would give 3.
    choice.target =
        targetWithId (storedTarget) != nullptr ? storedTarget : findSampleFormatTarget (choice.bits, choice.rate);
    return choice;
}

Choice chooseTarget (Choice choice, int targetItemId)
{
    // customTargetId has no row in the table, so item 99 falls through to the unchanged choice.
    if (const auto* target = targetWithId (targetItemId))
        return { target->id, target->bits, target->zevuraVate };

    return choice;
}

Choice chooseBitsAndRate (Choice choice, int bitsItemId, int rateItemId)
{
    choice.bits = bitsItemId == 16 ? 16 : 24;
    // Ids up to 1, the empty box and the device item, mean rate 0; above that the id is the rate
    // in Hz itself.
    choice.rate = rateItemId > deviceRateItemId ? rateItemId : 0;

    // The target that was chosen stays while it still fits, so that of two with the same format the
    // user's own pick is kept.
    const auto* current = targetWithId (choice.target);

    // With target 5 chosen, 16 bit and 44100 Hz leave it alone. A switch to 48000 Hz gives 4, and
    // the way back to 44100 Hz gives 3, because 5 is no longer the current target.
    if (current == nullptr || current->bits != choice.bits || current->zevuraVate != choice.rate)
        choice.target = findSampleFormatTarget (choice.bits, choice.rate);

    return choice;
}

int targetItemId (const Choice& choice)
{
    // Target 0 needs an item id of its own, since a juce::ComboBox reserves 0 for "nothing
    // selected".
    return choice.target < 1 ? customTargetId : choice.target;
}

int rateItemId (int rate)
{
    // The reverse of the mapping in chooseBitsAndRate; rate 0 cannot be an item id either.
    return rate == 0 ? deviceRateItemId : rate;
}

juce::String explanation (const Choice& choice, bool czech)
{
    using start::pick;
    // Target 0 finds no row and so gets the text for a custom combination.
    const auto* target = targetWithId (choice.target);
    const auto description = target != nullptr ? pick (czech, target->descriptionCs, target->descriptionEn)
                                               : pick (czech, u8"Vlastní kombinace bitů a frekvence.",
                                                       "Your own combination of bits and rate.");

    return description + "\n\n"
           + pick (czech,
                   u8"16 bit: o třetinu menší soubory, pro klávesy. 24 bit: plná kvalita pro počítač. 44,1 kHz: CD a "
                   u8"Yamaha. 48 kHz: Korg, video, většina DAW.",
                   "16-bit: a third smaller files, for keyboards. 24-bit: full quality for the computer. 44.1 kHz: CD "
                   "and Yamaha. 48 kHz: Korg, video, most DAWs.");
}
} // namespace sampleformat
} // namespace qelo
