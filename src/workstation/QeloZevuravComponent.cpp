#include "workstation/QeloZevuravComponent.h"

#include "core/Product.h"
#include "look/Fonts.h"
#include "look/Logo.h"
#include "look/Theme.h"

namespace qelo
{
QeloZevuravComponent::QeloZevuravComponent()
{
    setOpaque (true);
}

void QeloZevuravComponent::requestClose (const std::function<void()>& close)
{
    close();
}

void QeloZevuravComponent::paint (juce::Graphics& g)
{
    const auto logo = getLocalBounds().toFloat().withSizeKeepingCentre (128.0f, 128.0f);

    g.fillAll (theme::windowBackground);
    drawSplashLogo (g, logo);
    g.setColour (theme::textDim);
    g.setFont (uiFont (24.0f, juce::Font::bold));
    g.drawText (productName, logo.translated (0.0f, 100.0f).expanded (200.0f, 0.0f), juce::Justification::centred);
}
} // namespace qelo
