#pragma once

#include "controls/ButtonLAF.h"
#include "presets/BrowserSymbols.h"

// The text-plate look (kind 29, not momentary) for the inline panels' buttons, whose text is a
// single symbol: the plate, its colours and its outline are the text plate's, the symbol is drawn
// with the symbol face, because the editor's main face would draw an empty-glyph box.
class SymbolPlateLAF : public LAFs::ButtonLAF
{
public:
    SymbolPlateLAF() : LAFs::ButtonLAF (textPlate, false) {}

protected:
    juce::Font getTextPlateFont (float fontHeight) const override  { return BrowserSymbols::font (fontHeight); }
};
