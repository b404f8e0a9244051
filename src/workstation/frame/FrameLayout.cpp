#include "workstation/frame/FrameLayout.h"

namespace qelo
{
namespace
{
constexpr int headerHeight = 114;
constexpr int footerHeight = 22;
constexpr int margin = 3; ///< Around the body and between its columns.
constexpr int leftColumnWidth = 270;
constexpr int rightColumnWidth = 260;
constexpr int keyboardStripHeight = 80;
constexpr int panelHeaderHeight = 22;

/** The Wave editor's share of the workspace when the Recording map shares it. */
constexpr double waveEditorShare = 1.35 / 2.35;
} // namespace

int roundHalfEven (double value)
{
    return static_cast<int> (std::nearbyint (value));
}

FrameLayout getFrameLayout (int width, int height)
{
    FrameLayout frame;

    const auto headerH = std::min (height, headerHeight);
    frame.header = { 0, 0, width, headerH };

    const auto footerH = std::min (height - headerH, footerHeight);
    frame.footer = { 0, height - footerH, width, footerH };

    const auto top = headerH + margin;
    const auto bodyW = std::max (0, width - 2 * margin);
    const auto bodyH = std::max (0, height - headerH - footerH - 2 * margin);

    const auto leftW = std::min (bodyW, leftColumnWidth);
    frame.leftColumn = { margin, top, leftW, bodyH };
    auto rest = bodyW - leftW;

    const auto gap = std::min (rest, margin);
    const auto centreX = margin + leftW + gap;
    rest -= gap;

    const auto rightW = std::min (rest, rightColumnWidth);
    frame.rightColumn = { centreX + rest - rightW, top, rightW, bodyH };
    rest -= rightW;
    rest -= std::min (rest, margin);

    frame.centreColumn = { centreX, top, rest, bodyH };
    frame.keyboardStrip = { centreX, top + bodyH - keyboardStripHeight, rest, keyboardStripHeight };
    frame.centreContent = { centreX, top, rest, std::max (0, bodyH - keyboardStripHeight - margin) };
    return frame;
}

void distributeDockColumn (DockLayout& layout, juce::Rectangle<int> column, const std::vector<DockPanelSpec>& specs,
                           const DockState& dock)
{
    int shown = 0, reserved = 0;
    float weightSum = 0.0f;

    for (const auto& spec : specs)
    {
        if (! dock.isVisible (spec.panel))
            continue;

        ++shown;

        if (dock.isCollapsed (spec.panel))
            reserved += panelHeaderHeight;
        else if (spec.fixedHeight > 0)
            reserved += spec.fixedHeight;
        else
            weightSum += spec.weight;
    }

    const auto free = std::max (0, column.getHeight() - margin * std::max (0, shown - 1) - reserved);
    auto cursorY = column.getY();
    auto remaining = column.getHeight();
    int placed = 0;

    for (const auto& spec : specs)
    {
        if (! dock.isVisible (spec.panel))
            continue;

        ++placed;
        const auto collapsed = dock.isCollapsed (spec.panel);
        int height = 0;

        if (collapsed)
            height = panelHeaderHeight;
        else if (spec.fixedHeight > 0)
            height = spec.fixedHeight;
        else if (placed == shown)
            height = remaining;
        else
            height = roundHalfEven (free * spec.weight / std::max (weightSum, 0.001f));

        height = std::min (height, remaining);
        layout.panels[(size_t) spec.panel] = { column.getX(), cursorY, column.getWidth(), height };

        const auto gap = std::min (remaining - height, margin);
        cursorY += height + gap;
        remaining -= height + gap;
    }
}

DockLayout computeDockLayout (const FrameLayout& frame, View view, const DockState& dock)
{
    DockLayout layout;
    layout.keyboardStrip = frame.keyboardStrip;

    distributeDockColumn (
        layout, frame.leftColumn,
        { { indexOf (DockPanel::project), 0, 1.25f }, { indexOf (DockPanel::captureSettings), 0, 1.0f } }, dock);
    distributeDockColumn (layout, frame.rightColumn,
                          { { indexOf (DockPanel::properties), 282, 0.0f },
                            { indexOf (DockPanel::tuner), 96, 0.0f },
                            { indexOf (DockPanel::adsrEnvelope), 106, 0.0f },
                            { indexOf (DockPanel::midiMonitor), 0, 1.0f } },
                          dock);

    if (view != View::workspace)
        return layout;

    const auto centre = frame.centreColumn;
    const auto [x, y, w, h] = std::tuple (centre.getX(), centre.getY(), centre.getWidth(), centre.getHeight());
    const auto waveShown =
        dock.isVisible (indexOf (DockPanel::waveEditor)) && dock.maximisedDock != indexOf (DockPanel::recordingMap);
    const auto mapShown =
        dock.isVisible (indexOf (DockPanel::recordingMap)) && dock.maximisedDock != indexOf (DockPanel::waveEditor);
    auto& wave = layout.panels[(size_t) indexOf (DockPanel::waveEditor)];
    auto& map = layout.panels[(size_t) indexOf (DockPanel::recordingMap)];

    if (waveShown && mapShown)
    {
        const auto waveH = std::min (h, roundHalfEven ((h - margin) * waveEditorShare));
        const auto gap = std::min (h - waveH, margin);
        wave = { x, y, w, waveH };
        map = { x, y + waveH + gap, w, h - waveH - gap };
    }
    else if (waveShown)
    {
        // Alone, the Wave editor leaves the keyboard strip free.
        wave = { x, y, w, std::max (0, h - keyboardStripHeight - margin) };
    }
    else if (mapShown)
    {
        map = centre;
    }

    return layout;
}
} // namespace qelo
