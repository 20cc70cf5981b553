/*
 * Looks up the program's texts by key and lays them out in one LanguageCaptions, where several
 * readers pick an entry by its position in a list. PrintLanguageCaptions works in stages: the
 * tables first, then the single texts, then the captions built from those, and later stages read
 * what earlier ones stored. InitLanguageStrings and GridColumnTips take a struct that has been
 * through it. Moving a line or changing a list's order therefore changes what a fixed index
 * returns.
 */
#include "zaz/app/LanguageCaptions.h"

#include "zaz/widgets/CalculateGrids.h"
#include "zaz/widgets/LanguageTexts.h"

namespace zaz {
namespace {

QString text(std::string_view key) { return langText(key); }

// The texts of keys prefix_first .. prefix_last.
QStringList run(const char* prefix, int first, int last) {
    // Both ends count: run("StrInfoPage", 0, 8) asks for StrInfoPage_0 to StrInfoPage_8, nine
    // texts. An empty text still takes its place, so the entries after it keep their index.
    QStringList texts;
    for (int i = first; i <= last; ++i) texts << text(std::string(prefix) + "_" + std::to_string(i));
    return texts;
}

// Two texts read as one: the language file cannot end a text with a blank, so two Latin words are
// parted by one here; Chinese runs on without.
QString words(const QString& first, const QString& second) {
    // Latin here means an ASCII letter or digit; a bracket, a blank or a Chinese character at the
    // joint gets no extra blank.
    const auto latin = [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 0x80; };
    // The tests for empty come first because back() and front() need at least one character.
    // "Start" and "Frequency [Hz]" give "Start Frequency [Hz]"; with an empty first text the
    // second stands alone, without a leading blank.
    if (!first.isEmpty() && !second.isEmpty() && latin(first.back()) && latin(second.front()))
        return first + QLatin1Char(' ') + second;
    return first + second;
}

}  // namespace

LanguageCaptions PrintLanguageCaptions(int16_t languageFlag) {
    // Decides just the two texts without a key at the end; everything else comes in whatever
    // language langText answers.
    const bool chinese = languageFlag == 1;
    LanguageCaptions c;
    c.IntroPageTexts = run("StrInfoPage", 0, 8);
    c.ZazModeNames = run("strCorrectionMode", 0, 1);
    c.IntroPageLines = run("StrInfoPageLbl", 0, 9);
    // Position and key number part after entry 5: StrSMOOTHING is entry 6, StrTARGET 7, StrZAZ 8,
    // and StrIRTitleFrame_6 comes last as entry 9. Entries 1 and 8 are read again below, so this
    // list has to be filled before those lines.
    c.PanelTitles = run("StrIRTitleFrame", 0, 5) << text("StrSMOOTHING") << text("StrTARGET") << text("StrZAZ")
                                                  << text("StrIRTitleFrame_6");
    c.MeasureButtonTexts = QStringList{text("StrIRBtn_0"), text("StrIRBtn_1"), c.PanelTitles[1]};
    c.AsioFrameLabels = run("StrAsioFrame", 0, 2);
    c.IrToolTips = run("StrIRToolTip", 0, 5);
    c.IrAsioMessages = run("StrMsgIRASIO", 0, 2);
    c.PageButtonCaptions = QStringList{text("StrMainBtn_0"), QStringLiteral("IR"), c.PanelTitles[8], text("StrMainBtn_1")};
    // Key 6 is put in as entry 3, which moves the later keys up by one: entry 4 is
    // StrLabelInfosFix_3 and entry 6 is StrLabelInfosFix_5.
    c.InfoBlockLabels = QStringList{text("StrLabelInfosFix_0"), text("StrLabelInfosFix_1"), text("StrLabelInfosFix_2"),
                                    text("StrLabelInfosFix_6"), text("StrLabelInfosFix_3"), text("StrLabelInfosFix_4"),
                                    text("StrLabelInfosFix_5")};
    c.DevicePanelLabels = QStringList{text("StrLabelDevInfo_0"), QStringLiteral("IIR"), QStringLiteral("FIR")};
    c.IrWindowLabels = run("StrLabelIRWin", 0, 4);
    // Magnitude and phase fill places 1 and 2, so the remaining keys keep their own number as
    // index: StrUcMenu_3 is entry 3.
    c.PlotTypeTexts = QStringList{text("StrUcMenu_0"), text("StrMAGNITUDE"), text("StrPHASE")} + run("StrUcMenu", 3, 5);
    // The segment grid's heading has a key of its own: the Post EQ panel's preset label, which
    // shared one with it, cannot also name the segments.
    c.TargetLabels = QStringList{text("StrLevellc") + QStringLiteral(" [dB]"), text("StrLabelTarget_0"), text("StrSEGMENTS"),
                                 QStringLiteral("PEQ")};
    c.ZazRangeLabels = QStringList{text("StrMaxBoostlc")} + run("StrLabelMagnZAZ", 0, 2);
    // The latency text at entry 3 splits the key run: StrLabelFIRAEQ_1 is entry 2, but
    // StrLabelFIRAEQ_2 is entry 4. Keys 5 and 6 of the same run belong to the IIR list below.
    c.FirOptionLabels = QStringList{text("StrTapslc"), text("StrLabelFIRAEQ_0"), text("StrLabelFIRAEQ_1"),
                                    text("StrLatencylc")} +
                        run("StrLabelFIRAEQ", 2, 4);
    c.IirOptionLabels = run("StrLabelFIRAEQ", 5, 6);
    c.PostEqLabels = QStringList{text("StrPRESET"), c.TargetLabels[3]};
    // Two texts with other keys shift the numbering. StrMsgBox_1 to _18 are entries 2 to 19, the
    // file format text is entry 20, and StrMsgBox_19 to _28 are entries 21 to 30. A message is
    // thus found at its key number plus one, or plus two from 19 on.
    c.MessageTexts = QStringList{text("StrMsgBox_0"), text("StrCantstorefLC")} + run("StrMsgBox", 1, 18) +
                     QStringList{text("StrWrongFileFormat")} + run("StrMsgBox", 19, 28);
    // Entry 7 is borrowed from MessageTexts, whose entry 30 is StrMsgBox_28, so that list must be
    // complete first. Keys 11 and 12 stand before 8 to 10: StrCaptionSave_11 is entry 11,
    // StrCaptionSave_8 is entry 13.
    c.SaveDialogTexts = run("StrCaptionSave", 0, 4) +
                        QStringList{text("StrMainBtn_8"), text("StrSAVE"), c.MessageTexts[30], text("StrCaptionSave_5"),
                                    text("StrCaptionSave_6"), text("StrCaptionSave_7"), text("StrCaptionSave_11"),
                                    text("StrCaptionSave_12"), text("StrCaptionSave_8"), text("StrCaptionSave_9"),
                                    text("StrCaptionSave_10")};
    c.ZazSettingsTexts = QStringList{text("StrZazSet_0"), text("StrPLOT")} + run("StrZazSet", 1, 3) +
                         QStringList{text("StrCLOSE"), text("StrRESET"), text("StrAPPLY"), text("StrCANCEL")} +
                         run("StrZazSet", 4, 7);
    c.MeasureWindowTexts = run("strMisWin", 0, 9);
    const QStringList& m = c.MeasureWindowTexts;
    // Shares four texts with the measuring window: m[7] to m[9] are the option captions
    // strMisWin_7 to _9, here at entries 4 to 6. The window's own keys go on at entry 7 with
    // strMicWin_3.
    c.MicTestTexts = QStringList{text("strMicWin_0"), text("strMicWin_1"), m[2], text("strMicWin_2"), m[7], m[8], m[9]} +
                     run("strMicWin", 3, 6);

    c.StrMainBtn_2 = text("StrMainBtn_2");
    c.StrMainBtn_3 = text("StrMainBtn_3");
    c.StrMainBtn_4 = text("StrMainBtn_4") + QStringLiteral(" ...");
    c.StrENABLE = text("StrENABLE");
    c.StrSAVE = text("StrSAVE");
    c.StrMainBtn_5 = text("StrMainBtn_5");
    c.StrMainBtn_6 = text("StrMainBtn_6");
    c.StrMainBtn_7 = text("StrMainBtn_7");
    c.StrMainBtn_8 = text("StrMainBtn_8");
    c.StrSTORE = text("StrSTORE");
    c.StrEDIT = text("StrEDIT");
    c.StrMainBtn_9 = text("StrMainBtn_9");
    c.StrEnableDisable = text("StrEnableDisable");
    c.StrMAGNuc = text("StrMAGNuc");
    c.StrPHASE = text("StrPHASE");
    c.StrMagnlc = text("StrMagnlc");
    c.StrPhaselc = text("StrPhaselc");
    c.StrRemoveuc = text("StrRemoveuc");
    c.StrIRCutWin = text("StrIRCutWin");
    c.StrEditlc = text("StrEditlc");
    c.StrDeletelc = text("StrDeletelc");
    c.StrAreyuoSure = text("StrAreyuoSure");
    c.Strdoyouwanttocontinue = text("Strdoyouwanttocontinue");
    c.StrFrequencylc = text("StrFrequencylc");
    c.StrFREQuc = text("StrFREQuc");
    c.StrGAIN = text("StrGAIN");
    c.StrSTOPuc = text("StrSTOPuc");
    c.StrSTART = text("StrSTART");
    c.StrGainlc = text("StrGainlc");
    c.StrSTARTlc = text("StrSTARTlc");
    c.StrSTOPlc = text("StrSTOPlc");
    c.StrSlopelc = text("StrSlopelc");
    c.StrSmoothinglc = text("StrSmoothinglc");
    c.StrBandwidthlc = text("StrBandwidthlc");
    c.StrCorrectionlc = text("StrCorrectionlc");
    c.StrFilterlc = text("StrFilterlc");
    c.StrDEVICE = text("StrDEVICE");
    c.StrIRWINuc = text("StrIRWINuc");
    c.StrSMOOTHuc = text("StrSMOOTHuc");
    c.StrIMPORTIRuc = text("StrIMPORTIRuc");
    c.StrAddSession = text("StrAddSession");
    c.StrNotAvailable = text("StrNotAvailable");
    c.StrTargetLevel = text("StrTargetLevel");
    c.StrNumberFilters = text("StrNumberFilters");
    c.StrNamelc = text("StrNamelc");

    // These build on the single texts above and on one another, so FreqCaption has to come first:
    // "Frequency" becomes "Frequency [Hz]", then "EQ Frequency [Hz]".
    c.FreqCaption = c.StrFrequencylc + QStringLiteral(" [Hz]");
    c.EqFreqCaption = QStringLiteral("EQ ") + c.FreqCaption;
    c.EqGainCaption = QStringLiteral("EQ ") + c.StrGainlc + QStringLiteral(" [dB]");
    // Two looked-up texts meet here, so words() decides on the blank.
    c.StartFreqCaption = words(c.StrSTARTlc, c.FreqCaption);
    c.StopFreqCaption = words(c.StrSTOPlc, c.FreqCaption);
    c.SlopeCaption = c.StrSlopelc + QStringLiteral(" [dB/Oct]");
    c.SmoothingCaption = c.StrSmoothinglc + QStringLiteral(" [Oct]");
    c.BandwidthCaption = c.StrBandwidthlc + QStringLiteral(" [Oct]");
    c.CorrectionCaption = c.StrCorrectionlc + QStringLiteral(" [%]");
    c.FilterFreqCaption = c.StrFilterlc + QStringLiteral(" ") + c.FreqCaption;
    c.FilterGainCaption = c.StrFilterlc + QStringLiteral(" ") + c.StrGainlc + QStringLiteral(" [dB]");
    c.AddText = chinese ? QStringLiteral("添加") : QStringLiteral("ADD");
    c.SettingsText = chinese ? QStringLiteral("设置") : QStringLiteral("Settings");
    return c;
}

void InitLanguageStrings(LanguageCaptions& c) {
    // Reads fixed positions without a size check, so the tables must be filled by now. Entry 0 is
    // the text of PanelTitles[1], reached through MeasureButtonTexts[2].
    c.AsioButtonCaptions = QStringList{c.MeasureButtonTexts[2], c.MeasureButtonTexts[1], c.PageButtonCaptions[3], c.StrMainBtn_5};
    c.OffOnTexts = QStringList{text("StrOFF"), text("StrON")};
}

CalculateGridTips GridColumnTips(const LanguageCaptions& c) {
    CalculateGridTips t;
    t.startFreq = c.StartFreqCaption, t.stopFreq = c.StopFreqCaption, t.slope = c.SlopeCaption;
    // The captions hold no entry for Q, so this tip and the filter's are put together here.
    t.eqFreq = c.EqFreqCaption, t.eqGain = c.EqGainCaption, t.eqQ = QStringLiteral("EQ Q");
    t.smoothing = c.SmoothingCaption;
    t.freq = c.FreqCaption, t.bandwidth = c.BandwidthCaption, t.correction = c.CorrectionCaption;
    t.filterFreq = c.FilterFreqCaption, t.filterGain = c.FilterGainCaption;
    t.filterQ = c.StrFilterlc + QStringLiteral(" Q");
    return t;
}

}  // namespace zaz
