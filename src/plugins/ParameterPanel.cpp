/*
 * Builds a scrolling list of rows, one for each automatable parameter, and keeps them in step with
 * the plug-in. A change in a row's control goes to the parameter as a host change wrapped in a
 * gesture. In the other direction a timer polls the parameters and updates the controls without
 * notifications, so that polling never writes back. Values are normalised from 0 to 1 throughout,
 * and the plug-in supplies the text for them.
 */
#include "plugins/ParameterPanel.h"

#include "look/Fonts.h"
#include "look/Theme.h"

namespace qelo
{
namespace
{
constexpr int hintHeight = 58;
constexpr int margin = 14;
constexpr int rowHeight = 38;
constexpr int nameWidth = 170;
constexpr int controlWidth = 300;
// Comes to 14 + 170 + 300 + 28 = 512. Taking a margin off both sides leaves 484 for the viewport,
// 14 more than the 470 of a row, which is room towards the scroll bar.
constexpr int panelWidth = margin + nameWidth + controlWidth + 2 * margin;
// Sixteen rows need 58 + 16 * 38 + 28 = 694 and still fit. With seventeen the sum is 732, so the
// panel stays at 700 and scrolls.
constexpr int tallestPanel = 700;
constexpr int refreshHz = 10; ///< To follow what the plug-in changes itself.

juce::String hintText (bool isInstrument, Language language)
{
    if (isInstrument)
        return pickLanguageText (language,
                                 juce::String (u8"Tento nástroj nemá vlastní editor, proto jsou zde jeho parametry. "
                                               u8"Nahrávání zaznamená nástroj tak, jak ho tu nastavíte."),
                                 "This instrument has no editor of its own, so these are its parameters. The "
                                 "capture records the instrument as you set it here.");

    return pickLanguageText (language,
                             juce::String (u8"Tento efekt nemá vlastní editor, proto jsou zde jeho parametry. "
                                           u8"Zvuk projde efektem tak, jak ho tu nastavíte."),
                             "This effect has no editor of its own, so these are its parameters. The sound passes "
                             "through the effect as you set it here.");
}

/** A parameter with a few named steps is picked from a list, any other is dragged. */
juce::StringArray choicesOf (const juce::AudioProcessorParameter& parameter)
{
    // Two steps make a list even when the parameter is not marked as discrete or boolean. An empty
    // result means a value bar.
    const auto steps = parameter.getNumSteps();

    if (! parameter.isDiscrete() && ! parameter.isBoolean() && steps != 2)
        return {};

    // The lower limit also keeps the division by steps - 1 below from dividing by zero. The upper
    // one keeps lists short and avoids asking for a text for each step of a fine parameter.
    if (steps < 2 || steps > 64)
        return {};

    juce::StringArray choices;

    // Spreads the steps evenly from 0 to 1: three steps ask for the texts at 0, 0.5 and 1. Row
    // relies on the same spacing to turn an index into a value.
    for (int step = 0; step < steps; ++step)
        choices.add (parameter.getText ((float) step / (float) (steps - 1), 64));

    return choices;
}
} // namespace

// The pointers belong to the plug-in and are valid only while it keeps its parameters. HostWindows
// also calls this to learn whether a panel would have anything to show.
juce::Array<juce::AudioProcessorParameter*> settableParameters (juce::AudioProcessor& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> found;

    for (auto* parameter : plugin.getParameters())
        if (parameter != nullptr && parameter->isAutomatable())
            found.add (parameter);

    return found;
}

//==============================================================================
/** One parameter: its name, and a value bar or a list of its steps. */
class ParameterPanel::Row final : public juce::Component
{
public:
    explicit Row (juce::AudioProcessorParameter& parameterToSet)
        : parameter (parameterToSet), choices (choicesOf (parameter))
    {
        name.setText (parameter.getName (64), juce::dontSendNotification);
        name.setFont (uiFont (14.0f));
        name.setMinimumHorizontalScale (0.8f);
        addAndMakeVisible (name);

        if (choices.isEmpty())
            setUpSlider();
        else
            setUpChoices();

        // The range or the items must be in place first, or there would be nothing for the value
        // to select.
        refresh();
    }

    /** Shows the plug-in's value, unless the user is setting it. */
    void refresh()
    {
        // Without dontSendNotification the controls would call setValue and send the plug-in's own
        // value back to it as a user's change. A list takes the nearest step: with 5 choices, 0.6
        // gives 2.4 and so index 2.
        const auto value = parameter.getValue();

        if (choices.isEmpty() && ! dragging)
            slider.setValue (value, juce::dontSendNotification);
        else if (! choices.isEmpty())
            list.setSelectedItemIndex (juce::roundToInt (value * (float) (choices.size() - 1)),
                                       juce::dontSendNotification);
    }

    void resized() override
    {
        auto area = getLocalBounds().reduced (0, 4);
        name.setBounds (area.removeFromLeft (nameWidth));
        (choices.isEmpty() ? static_cast<juce::Component&> (slider) : list).setBounds (area);
    }

private:
    void setUpSlider()
    {
        // JUCE reports its default step count for a parameter without real steps, so that count
        // means a continuous bar, with interval 0. A parameter of 101 steps gets an interval of
        // 0.01.
        const auto steps = parameter.getNumSteps();
        const auto stepSize =
            steps > 1 && steps != juce::AudioProcessor::getDefaultNumParameterSteps() ? 1.0 / (steps - 1) : 0.0;
        slider.setSliderStyle (juce::Slider::LinearBar);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setRange (0.0, 1.0, stepSize);
        slider.setDoubleClickReturnValue (true, parameter.getDefaultValue());
        // The wheel is left for scrolling the panel; otherwise passing over a bar would change its
        // parameter.
        slider.setScrollWheelEnabled (false);

        // The bar shows the plug-in's own words for the value, with its unit.
        slider.textFromValueFunction = [this] (double value)
        {
            const auto text = parameter.getText ((float) value, 64);
            const auto unit = parameter.getLabel();
            return unit.isEmpty() ? text : text + " " + unit;
        };

        // A whole drag is one gesture, so a host recording automation sees one continuous change.
        // The flag also stops refresh() from pulling the bar away from the mouse.
        slider.onDragStart = [this]
        {
            dragging = true;
            parameter.beginChangeGesture();
        };
        slider.onDragEnd = [this]
        {
            dragging = false;
            parameter.endChangeGesture();
        };
        slider.onValueChange = [this] { setValue ((float) slider.getValue()); };
        addAndMakeVisible (slider);
    }

    void setUpChoices()
    {
        // Item ids start at 1 because a ComboBox reserves 0 for no selection. The code below works
        // with indices, which start at 0.
        list.addItemList (choices, 1);
        list.onChange = [this]
        {
            // The index is -1 when nothing is selected. A list has at least two choices, so the
            // divisor is never 0.
            if (const auto index = list.getSelectedItemIndex(); index >= 0)
                setValue ((float) index / (float) (choices.size() - 1));
        };
        addAndMakeVisible (list);
    }

    void setValue (float value)
    {
        // A value the parameter already has is not sent again, which also spares the plug-in an
        // empty gesture.
        if (juce::approximatelyEqual (parameter.getValue(), value))
            return;

        // Inside a drag the gesture is already open and must not be nested. Other changes, such as
        // a pick from the list, get a gesture of their own.
        if (! dragging)
            parameter.beginChangeGesture();

        parameter.setValueNotifyingHost (value);

        if (! dragging)
            parameter.endChangeGesture();
    }

    // Must stay declared before choices, whose initialiser reads it.
    juce::AudioProcessorParameter& parameter;
    const juce::StringArray choices;
    juce::Label name;
    juce::Slider slider;
    juce::ComboBox list;
    bool dragging = false;
};

//==============================================================================
ParameterPanel::ParameterPanel (juce::AudioProcessor& plugin, bool isInstrument, Language language)
    : AudioProcessorEditor (plugin), forInstrument (isInstrument)
{
    setLanguage (language);
    hint.setFont (uiFont (13.0f));
    hint.setColour (juce::Label::textColourId, theme::textDim);
    hint.setJustificationType (juce::Justification::centredLeft);
    hint.setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (hint);

    // rowList owns the rows, while the component called rows only shows them.
    for (auto* parameter : settableParameters (plugin))
        rows.addAndMakeVisible (*rowList.emplace_back (std::make_unique<Row> (*parameter)));

    // The height must be set before setSize below, which uses it for the panel's height and
    // triggers resized(), where it is kept.
    rows.setSize (panelWidth - 2 * margin, (int) rowList.size() * rowHeight);
    viewport.setViewedComponent (&rows, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    setSize (panelWidth, std::min (hintHeight + rows.getHeight() + 2 * margin, tallestPanel));
    startTimerHz (refreshHz);
}

ParameterPanel::~ParameterPanel()
{
    stopTimer();
}

void ParameterPanel::setLanguage (Language language)
{
    hint.setText (hintText (forInstrument, language), juce::dontSendNotification);
}

void ParameterPanel::paint (juce::Graphics& g)
{
    g.fillAll (theme::panel);
    g.setColour (theme::border);
    // A line one pixel high along the bottom edge of the hint, at y = 57.
    g.fillRect (getLocalBounds().withTop (hintHeight - 1).withHeight (1));
}

void ParameterPanel::resized()
{
    auto area = getLocalBounds();
    hint.setBounds (area.removeFromTop (hintHeight).reduced (margin, 4));
    viewport.setBounds (area.reduced (margin));
    // Uses the width left beside a vertical scroll bar, so the rows never need to scroll sideways.
    // When it is narrower than 470 the rows shrink with it.
    rows.setSize (viewport.getMaximumVisibleWidth(), rows.getHeight());

    for (size_t i = 0; i < rowList.size(); ++i)
        rowList[i]->setBounds (0, (int) i * rowHeight, std::min (rows.getWidth(), nameWidth + controlWidth), rowHeight);
}

void ParameterPanel::timerCallback()
{
    for (auto& row : rowList)
        row->refresh();
}
} // namespace qelo
