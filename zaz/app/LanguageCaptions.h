#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>

// The room-EQ program's text tables and single texts, looked up once when the main window loads
// (GetLangString, in the language of the run) and kept for the whole run. A key the language
// file lacks leaves its entry empty; a built text then keeps only its fixed parts.
namespace zaz {

struct CalculateGridTips;

struct LanguageCaptions {
    QStringList IntroPageTexts;      // 9
    QStringList ZazModeNames;        // 2
    QStringList IntroPageLines;      // 10
    QStringList PanelTitles;         // 10
    QStringList MeasureButtonTexts;  // 3
    QStringList AsioFrameLabels;     // 3
    QStringList IrToolTips;          // 6
    QStringList IrAsioMessages;      // 3
    QStringList PageButtonCaptions;  // 4
    QStringList InfoBlockLabels;     // 7
    QStringList DevicePanelLabels;   // 3
    QStringList IrWindowLabels;      // 5
    QStringList PlotTypeTexts;       // 6
    QStringList TargetLabels;        // 4
    QStringList ZazRangeLabels;      // 4
    QStringList FirOptionLabels;     // 7
    QStringList IirOptionLabels;     // 2
    QStringList PostEqLabels;        // 2
    QStringList MessageTexts;        // 31
    QStringList SaveDialogTexts;     // 16
    QStringList ZazSettingsTexts;    // 13
    QStringList MeasureWindowTexts;  // 10
    QStringList MicTestTexts;        // 11

    // Single texts, named by their keys (StrMainBtn_4 already followed by " ...").
    QString StrMainBtn_2, StrMainBtn_3, StrMainBtn_4, StrENABLE, StrSAVE, StrMainBtn_5, StrMainBtn_6, StrMainBtn_7,
        StrMainBtn_8, StrSTORE, StrEDIT, StrMainBtn_9, StrEnableDisable, StrMAGNuc, StrPHASE, StrMagnlc, StrPhaselc,
        StrRemoveuc, StrIRCutWin, StrEditlc, StrDeletelc, StrAreyuoSure, Strdoyouwanttocontinue, StrFrequencylc,
        StrFREQuc, StrGAIN, StrSTOPuc, StrSTART, StrGainlc, StrSTARTlc, StrSTOPlc, StrSlopelc, StrSmoothinglc,
        StrBandwidthlc, StrCorrectionlc, StrFilterlc, StrDEVICE, StrIRWINuc, StrSMOOTHuc, StrIMPORTIRuc, StrAddSession,
        StrNotAvailable, StrTargetLevel, StrNumberFilters, StrNamelc;

    // Built texts: the long headers of the grids' columns and two texts without a key.
    QString FreqCaption, EqFreqCaption, EqGainCaption, StartFreqCaption, StopFreqCaption, SlopeCaption,
        SmoothingCaption, BandwidthCaption, CorrectionCaption, FilterFreqCaption, FilterGainCaption, AddText,
        SettingsText;

    // Built from the tables above once they are filled.
    QStringList AsioButtonCaptions;  // 4: the measure buttons' captions while pressed and after
    QStringList OffOnTexts;          // 2
};

// Every table and text above but the last two, in the language of `languageFlag` for the texts
// without a key.
LanguageCaptions PrintLanguageCaptions(int16_t languageFlag);
// AsioButtonCaptions and OffOnTexts, from the tables PrintLanguageCaptions filled.
void InitLanguageStrings(LanguageCaptions& captions);
// The long headers of the calculate page's grid columns, handed to the grids as their tool tips.
CalculateGridTips GridColumnTips(const LanguageCaptions& captions);

}  // namespace zaz
