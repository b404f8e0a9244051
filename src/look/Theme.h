#pragma once

#include <juce_graphics/juce_graphics.h>

/** The palette of the program's one dark theme, by role. */
namespace qelo::theme
{
inline const juce::Colour windowBackground { 0xff1b1c1f };
inline const juce::Colour panel { 0xff26272b };   ///< Dialogs, alert boxes and panels.
inline const juce::Colour widget { 0xff2d2f34 };  ///< Faces of buttons, menus and knobs.
inline const juce::Colour field { 0xff141518 };   ///< Input wells and tracks.
inline const juce::Colour outline { 0xff0f1012 }; ///< Dark outlines of controls and windows.
inline const juce::Colour border { 0xff3d4047 };  ///< Light borders and separators.
inline const juce::Colour raised { 0xff383b42 };  ///< Plain buttons and the scroll-bar thumb.
inline const juce::Colour headerTop { 0xff3b3e45 };
inline const juce::Colour headerBottom { 0xff31343a };

inline const juce::Colour text { 0xffdcdee2 };
inline const juce::Colour textDim { 0xff8f949c };
inline const juce::Colour textFaint { 0xff6b7078 };

inline const juce::Colour accent { 0xff3f93ea }; ///< Focus, selection, values and progress.
inline const juce::Colour accentBright { 0xff4aa3ff };
inline const juce::Colour accentDeep { 0xff2b6fb5 };
inline const juce::Colour accentPale { 0xff9fd0ff };

inline const juce::Colour success { 0xff4cc36b };
inline const juce::Colour warning { 0xffffd04d };
inline const juce::Colour amber { 0xffffb03a };
inline const juce::Colour error { 0xffff5a52 };
} // namespace qelo::theme
