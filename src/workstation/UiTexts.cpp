/*
 * Answers requests for interface text from one constant table of English and Czech entries. A key
 * goes through an index of pointers into that table, and the entry found yields the Czech text,
 * the English text or, where the English is null, the key itself. The instance lookup only adds
 * the current language from the shared workstation state and hands over to the static one, so both
 * follow the same rules. Texts given side by side skip the table and need the language alone. The
 * state is read on each call, so strings already handed out keep the language they were fetched
 * in.
 */
#include "workstation/UiTexts.h"

#include <unordered_map>

namespace qelo
{
namespace
{
// clang-format off
constexpr UiTextEntry table[] {
    // Captions and common words
    { "PROJECT", u8"PROJEKT", nullptr },
    { "NEW", u8"NOVÝ", nullptr },
    { "OPEN", u8"OTEVŘÍT", nullptr },
    { "SAVE", u8"ULOŽIT", nullptr },
    { "SAVE AS", u8"ULOŽIT JAKO", nullptr },
    { "PLAY MODE", u8"REŽIM HRANÍ", nullptr },
    { "START CAPTURE", u8"SPUSTIT NAHRÁVÁNÍ", nullptr },
    { "PAUSE", u8"POZASTAVIT", nullptr },
    { "RESUME", u8"POKRAČOVAT", nullptr },
    { "SKIP", u8"PŘESKOČIT", nullptr },
    { "CANCEL", u8"ZRUŠIT", "CANCEL" },
    { "CAPTURE_WIZARD", u8"PRŮVODCE", "CAPTURE WIZARD" },
    { "SEARCH", u8"Hledat samply, noty, artikulace...", "Search samples by file, note, articulation..." },
    { "SHOW_PROCESS", u8"UKÁZAT POSTUP", "SHOW PROCESS" },
    { "SHOW_LIBRARY", u8"UKÁZAT KNIHOVNU", "SHOW LIBRARY" },
    { "VELOCITY_EDITOR_TITLE", u8"VELOCITY VRSTVY  |  táhej hranice, uprav čísla hranic níže",
      "VELOCITY LAYERS  |  drag the dividers, edit the boundary numbers below" },
    { "VELOCITY_LAYERS_LABEL", u8"Velocity vrstvy 1–127:", "Velocity layers 1-127:" },

    // Page and panel titles
    { "WORKFLOW", u8"POSTUP", nullptr },
    { "PATCHBAY", u8"ZAPOJENÍ", nullptr },
    { "CAPTURE PLAN", u8"PLÁN NAHRÁVÁNÍ", nullptr },
    { "TAKE QUEUE", u8"FRONTA SNÍMKŮ", nullptr },
    { "MAPPING / ZONE EDITOR", u8"MAPOVÁNÍ / EDITOR ZÓN", nullptr },
    { "ZE_SUB", u8"Tónové rozsahy, root a velocity vrstvy - klikni na zónu pro úpravu",
      "Key ranges, root and velocity layers - click a zone to edit" },
    { "RENDER & PACK", u8"EXPORT A BALENÍ", nullptr },
    { "SYSTEM STATUS", u8"STAV SYSTÉMU", nullptr },
    { "HARDWARE SAMPLING", u8"HARDWARE SAMPLING", nullptr },

    // Hardware capture form and its questions
    { "HW_READY", u8"PŘIPRAVENO - MŮŽETE SPUSTIT", "READY TO SAMPLE" },
    { "HW_KEYS", u8"3. OD KTERÉ NOTY DO KTERÉ", "NOTE RANGE" },
    { "HW_SETUP", u8"JEŠTĚ JE POTŘEBA NASTAVIT ZAPOJENÍ", "COMPLETE THE CONNECTIONS" },
    { "HW_NO_MIDI", u8"1. Vyberte MIDI výstup, který kabelem vede do MIDI IN vašich kláves.",
      "Select MIDI OUT and connect it to the instrument MIDI IN." },
    { "HW_NO_INPUT", u8"2. V nastavení zvuku povolte dva vstupy L/R a vyberte je zde.",
      "Enable a stereo audio input in Audio Settings and select it here." },
    { "HW_NO_AUDIO", u8"Otevřete NASTAVENÍ ZVUKU a vyberte zvukovou kartu.",
      "Open Audio Settings and prepare a working audio output." },
    { "HW_REFRESH", u8"NAJÍT ZAŘÍZENÍ", "REFRESH DEVICES" },
    { "HW_AUDIO_SETTINGS", u8"NASTAVIT ZVUK", "AUDIO SETTINGS" },
    { "HW_TEST_NOTE", u8"OZKOUŠET KLÁVESU", "TEST INSTRUMENT" },
    { "HW_PANIC", u8"ZTIŠIT KLÁVESY", "STOP NOTES" },
    { "HW_START_CAPTURE", u8"SPUSTIT NAHRÁVÁNÍ", "START SAMPLING" },
    { "HW_STOP_CAPTURE", u8"ZASTAVIT", "STOP" },
    { "HW_RESUME", u8"DOKONČIT PŘERUŠENÉ", "FINISH INTERRUPTED" },
    { "HW_TRIM", u8"OŘÍZNOUT TICHO", "TRIM SILENCE" },
    { "HW_NORMALIZE", u8"SROVNAT HLASITOST", "EVEN OUT VOLUME" },
    { "HW_AUTO_LOOP", u8"ZKUSIT VYTVOŘIT SMYČKY", "TRY MAKING LOOPS" },
    { "HW_LAYER_ONE", u8"1 vrstva", "1 layer" },
    { "HW_LAYER_MANY", u8"vrstvy síly úhozu", "velocity layers" },
    { "HW_CONFIRM_TITLE", u8"PŘIPRAVENI?", "READY TO GO?" },
    { "HW_CONFIRM_TEXT", u8"Zevurav automaticky zahraje nastavené noty a uloží každý záznam jako WAV.",
      "The sampler will play the selected notes automatically and save each recording as a WAV." },
    { "HW_ESTIMATE", u8"Odhad času", "Estimated time" },
    { "HW_LAYERS_SHORT", u8"vrstvy", "layers" },
    { "HW_WAV_ONE", u8"WAV soubor", "WAV file" },
    { "HW_WAV_FEW", u8"WAV soubory", "WAV files" },
    { "HW_WAV_MANY", u8"WAV souborů", "WAV files" },
    { "HW_PLAN", u8"Plán", "Plan" },
    { "HW_EVERY_NOTE", u8"každou", "every" },
    { "HW_NOTE", u8"notu", "note" },
    { "HW_TO", u8"až", "to" },
    { "HW_LAYERS_LABEL", u8"Vrstvy síly úhozu", "Strike-strength layers" },
    { "HW_COUNT_LABEL", u8"Počet nahrávek", "Number of recordings" },
    { "HW_START_NOTE_HELP", u8"První nota, kterou budou klávesy hrát.", "The first note the instrument will play." },
    { "HW_END_NOTE_HELP", u8"Poslední nota, kterou budou klávesy hrát.", "The last note the instrument will play." },
    { "HW_STEP_HELP",
      u8"Například 3 znamená nahrát každou třetí notu. Menší krok pokryje klaviaturu lépe, ale vytvoří více WAVů.",
      "For example, 3 records every third note. A smaller step covers the keyboard more fully but creates more "
      "WAVs." },
    { "HW_NOTE_LENGTH_HELP", u8"Jak dlouho bude nota zahraná před jejím vypnutím.",
      "How long each note is held before note-off." },
    { "HW_TAIL_HELP", u8"Čas navíc po vypnutí noty, aby se nahrál dozvuk.",
      "Extra time after note-off to record the sound's release." },
    { "HW_CHANNEL_HELP", u8"Vyberte stejný MIDI kanál, na kterém vaše klávesy přijímají noty. Běžně CH 1.",
      "Choose the MIDI channel your instrument listens to, usually CH 1." },
    { "HW_LAYERS_HELP",
      u8"Více vrstev nahraje noty při různé síle úhozu; vytvoří přirozenější dynamiku, ale více WAVů.",
      "More layers record notes at different strike strengths for more natural dynamics, but create more WAVs." },
    { "HW_STOP_INFO", u8"Nahrávání lze kdykoliv zastavit. Už dokončené WAVy zůstanou uložené.",
      "You can stop at any time. WAVs already recorded will stay saved." },
    { "HW_CONFIRM_START", u8"ANO, SPUSTIT", "YES, START" },
    { "HW_SETUP_REQUIRED_TITLE", u8"Je třeba dokončit zapojení", "Finish the device setup" },
    { "HW_SAVE_FIRST_TITLE", u8"Nejprve uložte projekt", "Save the current project first" },
    { "HW_SAVE_FIRST_TEXT",
      u8"Hardwarové snímání otevře novou relaci a nahradí nynější mapu vzorků. Nejdřív uložte projekt v nabídce "
      u8"PROJEKT a potom snímání spusťte znovu.",
      "Hardware sampling opens a new session and replaces the current sample map. Save the project from the "
      "PROJECT menu first, then start sampling again." },
    { "HW_SAVE_FAILED_TITLE", u8"Projekt se nepodařilo uložit", "Could not save the project" },
    { "HW_NEW_SESSION_TITLE", u8"Spustit samostatnou relaci?", "Start a separate session?" },
    { "HW_NEW_SESSION_TEXT", u8"Současný projekt je uložený:\n", "The current project was saved:\n" },
    { "HW_NEW_SESSION_EXPLAIN",
      u8"Snímání začne v nové relaci. Uložený projekt můžete později znovu otevřít v nabídce PROJEKT.",
      "Sampling will start in a separate session. Reopen the saved project later from the PROJECT menu." },
    { "HW_NEW_SESSION_ACTION", u8"SPUSTIT NOVOU RELACI", "START NEW SESSION" },
    { "HW_CAPTURE_FAILED_TITLE", u8"Hardwarové snímání nešlo spustit", "Could not start hardware sampling" },
    { "HW_CAPTURE_FAILED_FALLBACK", u8"Zkontrolujte MIDI výstup, zvukové zařízení a zapnutý stereo vstup.",
      "Check the MIDI output, audio device and enabled stereo input pair." },
    { "HW_VELOCITY_HINT", u8"Táhněte barevné hranice, jen pokud chcete změnit sílu úhozu.",
      "Drag the coloured dividers only if you want to change the strike-strength ranges." },
    { "SELECT MIDI OUT", u8"VYBERTE MIDI KABEL DO KLÁVES", "SELECT INSTRUMENT MIDI OUTPUT" },
    { "SELECT INPUT PAIR", u8"VYBERTE STEREO VSTUP KLÁVES", "SELECT INSTRUMENT STEREO INPUT" },
    { "HW_CHOOSE_MIDI", u8"Vyberte kabel MIDI do kláves", "Select the MIDI cable to your instrument" },
    { "HW_CHOOSE_INPUT", u8"Vyberte stereo vstup, kam jsou zapojené klávesy",
      "Select the stereo input connected to your instrument" },
    { "HW_NAME_PLACEHOLDER", u8"např. Tyros", "e.g. Tyros" },
    { "HW_DEFAULT_NAME", u8"Moje klávesy", "My keyboard" },
    { "HW_NAME_HELP", u8"Název složky, do které se uloží nové WAV soubory.",
      "Name of the folder where the new WAV files will be saved." },
    { "HW_TEST_NOTE_HELP",
      u8"Pošle jednu krátkou notu přes MIDI. Ověří jen propojení MIDI; zvukovku ověříte měřičem během snímání.",
      "Sends one short MIDI note. This checks MIDI only; check the audio interface meter during capture." },
    { "HW_RESUME_HELP", u8"Pokračuje pouze chybějícími nahrávkami; již uložené WAVy zůstanou.",
      "Records only missing notes; WAVs already saved will be kept." },
    { "HW_NORMALIZE_HELP", u8"Srovná hlasitost všech WAVů. Pokud chcete přirozenou hlasitost nástroje, nechte vypnuté.",
      "Makes all WAVs the same loudness. Leave off to keep the instrument's natural volume." },
    { "HW_TRIM_HELP", u8"Odstraní ticho před a po tónu, ale ponechá začátek i dozvuk. Doporučeno.",
      "Removes silence before and after each note but keeps the attack and release. Recommended." },
    { "HW_LOOP_HELP", u8"Po dokončení zkusí najít smyčku v každém samplu; u klavíru se smyčka většinou nepoužívá.",
      "After recording, tries to find a loop in each sample; piano sounds usually do not need loops." },

    // The Kontakt guide
    { "NKI_STUDIO", u8"STUDIO NKI DO SF2", "NKI TO SF2 STUDIO" },
    { "NKI_SUB", u8"Vyrenderujte autorizovaný nástroj Kontakt do editovatelných multisamplů; nejde o bezztrátový "
                 u8"převod NKI.",
      "Render an authorized Kontakt instrument into editable multisamples; this is not a lossless NKI converter." },
    { "NKI_SOURCE", u8"VYBRANÝ ZDROJ KONTAKT", "SELECTED KONTAKT SOURCE" },
    { "NKI_SOURCE_NONE", u8"Není vybrán soubor NKI/NKM", "No NKI/NKM source selected" },
    { "NKI_SOURCE_HINT", u8"Vyberte soubor NKI/NKM jako zdroj a poté jej načtěte v Kontaktu.",
      "Choose an NKI/NKM file as your source reference, then load it inside Kontakt." },
    { "NKI_RENDER_ENGINE", u8"RENDEROVACÍ ENGINE", "RENDER ENGINE" },
    { "NKI_KONTAKT_MISSING", u8"Kontakt VST3 není načten", "Kontakt VST3 is not loaded" },
    { "NKI_KONTAKT_HINT",
      u8"Načtěte licencovaný Kontakt VST3 níže, otevřete jeho editor a uvnitř Kontaktu načtěte vybrané NKI.",
      "Load a licensed Kontakt VST3 below. Open its editor and load the selected NKI from inside Kontakt." },
    { "NKI_WARNING_TITLE", u8"DŮLEŽITÉ - SF2 NEMŮŽE OBSAHOVAT NÁSTROJ KONTAKT",
      "IMPORTANT - SF2 CANNOT CONTAIN A KONTAKT INSTRUMENT" },
    { "NKI_WARNING_BODY",
      u8"QELO přehrává noty přes Kontakt a ukládá zaznamenané WAV zóny včetně mapování tónů a velocity. Skripty, "
      u8"efekty, legato, modulace ani chráněná či šifrovaná data Kontakt nepřenáší; výsledkem je vyrenderovaná "
      u8"aproximace multisamplu.",
      "QELO renders notes through Kontakt and saves captured WAV zones + key/velocity mapping. Kontakt scripts, "
      "effects, legato, modulation and protected/encrypted sample data are not transferred as Kontakt features; "
      "the resulting SF2 is a rendered multisample approximation." },
    { "NKI_WORKFLOW", u8"POSTUP", "WORKFLOW" },
    { "NKI_STEP_1", u8"1  Vyberte soubor .nki z knihovny; ponechte vedle něj složku Samples a soubor prostředků .nkr.",
      "1  Select one of the library's .nki patches; keep its Samples folder and .nkr resource file beside it." },
    { "NKI_STEP_2", u8"2  Načtěte Kontakt VST3, otevřete editor a načtěte v něm tento nástroj NKI.",
      "2  Load Kontakt VST3, open its editor and load this NKI inside Kontakt." },
    { "NKI_STEP_3",
      u8"3  V plánu nahrávání nastavte rozsah tónů, krok a až 8 velocity vrstev; krok 1 zaznamená každou klávesu.",
      "3  Set the note range, semitone step and up to 8 velocity layers in Capture Plan; use step 1 to sample "
      "every key." },
    { "NKI_STEP_4", u8"4  Nahrajte zvuky přes Kontakt, zkontrolujte mapování a exportujte mapu projektu jako SF2.",
      "4  Capture through Kontakt, review the mapped samples, then export the project map as SF2." },
};
// clang-format on

const UiTextEntry* entryFor (const juce::String& key)
{
    // Built on the first lookup; thread-safe, and never changed afterwards.
    static const auto byKey = []
    {
        // The map holds its keys as std::string, because const char* keys would be hashed and
        // compared by address and not by their letters. The values are bare pointers into the
        // table, which has static storage, so they stay valid as long as the program runs and
        // nothing has to be freed.
        std::unordered_map<std::string, const UiTextEntry*> map;

        // The loop has to run by reference: with a copy of each row, &entry would point at a loop
        // variable that is gone after its pass. emplace leaves an existing key alone, so if two
        // rows shared a key, lookups would find the earlier one and the later would be reachable
        // through entries() alone.
        for (const auto& entry : table)
            map.emplace (entry.key, &entry);

        // Handing the map out of the lambda does not disturb the pointers, since they lead into
        // the table and not into the map itself.
        return map;
    }();

    // toStdString gives the key's UTF-8 bytes and the match is exact: "SAVE AS" is found, "Save
    // As" is not, and neither is "SAVE AS" with a space after it. Searching a const map changes
    // nothing in it, so several threads can do it at once without a lock.
    const auto found = byKey.find (key.toStdString());
    // A miss is an ordinary result, told by a null pointer, so the caller has to test for it
    // before it reads a field.
    return found == byKey.end() ? nullptr : found->second;
}
} // namespace

// The language is read from the shared state without a lock, which ties this form to the message
// thread. Code on another thread passes a language it already holds to the static form.
juce::String UiTexts::uiText (const juce::String& key) const
{
    // The two arguments select the static overload, so this does not call itself.
    return uiText (state.language, key);
}

// Works from its arguments and the constant table alone, without any instance. For "HW_TRIM" it
// gives "OŘÍZNOUT TICHO" in Czech and "TRIM SILENCE" in English; for "OPEN" it gives "OTEVŘÍT"
// and, as that row has no English text, "OPEN".
juce::String UiTexts::uiText (Language language, const juce::String& key)
{
    const auto* entry = entryFor (key);

    // This test must come before the entry is read. It also means that a mistyped key shows up on
    // screen as itself and not as a blank, and that a caption which is not in the table, such as a
    // name typed by the user, passes through unchanged in both languages.
    if (entry == nullptr)
        return key;

    // Each row of the table has a Czech text, so the pointer is used without a test, and a new row
    // has to keep to that. The char8_t type tells juce::String that the bytes are UTF-8, which the
    // accented letters depend on.
    if (language == Language::czech)
        return juce::String (entry->czech);

    // A row whose key is a name with underscores needs an English text, or the bare name would
    // appear in the interface. The English texts are plain char literals, which juce::String
    // expects to be ASCII; that is why the velocity label has "1-127" here but a longer dash in
    // its Czech text.
    return entry->english != nullptr ? juce::String (entry->english) : key;
}

// Serves wording that is used in one place and needs no key. Both texts come as UTF-8 literals,
// and the result is a string of its own, independent of the two pointers.
juce::String UiTexts::pickLanguageText (const char8_t* czech, const char8_t* english) const
{
    // Only the chosen pointer matters from here on. The other one may be null without any effect
    // on the result.
    const auto* text = state.isCzech() ? czech : english;
    // With Czech current, a null `czech` gives the empty string even when `english` has a text:
    // one language never stands in for the other.
    return text != nullptr ? juce::String (text) : juce::String();
}

// The form for texts put together at run time, for example with a file name or a count in them.
// Both strings have to be built before the call, although one of them is then not needed.
juce::String UiTexts::pickLanguageText (const juce::String& czech, const juce::String& english) const
{
    // The choice is left to the state, so this overload tests neither text here. An empty string
    // is a valid text and not a sign to try the other language.
    return state.pick (czech, english);
}

// Gives access to whole rows, including the null English pointers that uiText replaces by the key.
// A caller that walks the rows has to handle those nulls itself.
std::span<const UiTextEntry> UiTexts::entries()
{
    // The span is a view of the static table and not a copy. It can be kept for any length of
    // time, and asking for it does not build the index used by the lookups.
    return table;
}
} // namespace qelo
