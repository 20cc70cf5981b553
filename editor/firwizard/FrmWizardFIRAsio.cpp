// The wizard's sound-card choice: card, output and input on the wiring and verify pages, kept
// in WizardAsioSelection for the run.
#include "editor/firwizard/FrmWizardFIR.h"

#include "editor/firwizard/WizardObjects.h"
#include "editor/firwizard/WizardPictures.h"
#include "editor/firwizard/WizardState.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/Units.h"

#include <QLabel>
#include <QListWidget>

namespace editor::firwizard {

namespace {

using platform::twipsRect;

const QString kSelectCard = QStringLiteral("Select ASIO Card");
const QString kSelectOutput = QStringLiteral("Select output channel");
const QString kSelectInput = QStringLiteral("Select input channel");

// The returned reference points into the wizard's globals, so writing through it changes the
// stored choice itself. Index 0 holds the card's row, 1 the output's and 2 the input's, each -1
// while nothing is chosen.
std::array<int16_t, 3>& selection() { return WizardModule::globals().WizardAsioSelection; }
CardLister& cards() { return WizardObjects::cardLister(); }

// A negative row, which is how no choice is stored, and a row past the end both give an empty
// string, since QListWidget::item returns null for a row it does not have.
QString rowText(const QListWidget* list, int row) {
    const QListWidgetItem* item = row >= 0 ? list->item(row) : nullptr;
    return item ? item->text() : QString();
}

// Sets a list's selection without running its click handler.
void quietRow(QListWidget* list, int row) {
    const QSignalBlocker block(list);
    list->setCurrentRow(row);
}

void setCaption(platform::ClickableLabel* label, const QString& caption) { label->setText(caption); }

}  // namespace

// Builds the same three choosers on the wiring page, PageFrame[2], and the verify page,
// PageFrame[6], then the control-panel buttons and the hidden mirror lists. Both pages share the
// one selection(), so a click handler on either page also updates the captions and rows of the
// other. The methods below use the pointers set here, so this has to run before them.
void FrmWizardFIR::buildAsioChoosers() {
    const char* headings[3] = {" Select ASIO card", " Select ASIO Output          LINE OUT",
                               " Select ASIO Input                  MIC IN"};
    const QString captions[3] = {kSelectCard, kSelectOutput, kSelectInput};
    auto makeChoosers = [&](QWidget* page, const std::array<int, 3>& left, int top, const char* labelName,
                            const char* arrowName, std::array<platform::ClickableLabel*, 3>& labels,
                            std::array<platform::ClickableImage*, 3>& arrows, std::array<QListWidget**, 3> lists,
                            const std::array<const char*, 3>& listNames, bool verify) {
        for (int n = 0; n < 3; ++n) {
            auto* heading = new QLabel(QString::fromLatin1(headings[n]), page);
            heading->setGeometry(twipsRect(left[size_t(n)], top - 300, 3000, 255));
            heading->setStyleSheet(QStringLiteral("color: #c0c0c0;"));
            const QRect place = twipsRect(left[size_t(n)], top, 3000, 405);
            arrows[size_t(n)] = new platform::ClickableImage(page);
            arrows[size_t(n)]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(arrowName)).arg(n));
            arrows[size_t(n)]->setGeometry(place);
            arrows[size_t(n)]->setPicture(buttonPicture(place.width(), place.height()));
            // The label is made after the picture, so it lies on top and takes the clicks, apart
            // from a strip of 8 pixels at each side where the picture shows. That is why both get
            // the same toggle.
            labels[size_t(n)] = new platform::ClickableLabel(page);
            labels[size_t(n)]->setObjectName(QStringLiteral("%1(%2)").arg(QLatin1String(labelName)).arg(n));
            labels[size_t(n)]->setGeometry(place.adjusted(8, 0, -8, 0));
            labels[size_t(n)]->setText(captions[n]);
            labels[size_t(n)]->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
            auto* l = new QListWidget(page);
            l->setObjectName(QString::fromLatin1(listNames[size_t(n)]));
            // The list opens directly under its chooser, which is 405 twips high: a chooser at 600
            // has its list at 1005.
            l->setGeometry(twipsRect(left[size_t(n)], top + 405, 2655, 1590));
            l->setStyleSheet(QStringLiteral("background: #404040; color: white;"));
            l->hide();
            *lists[size_t(n)] = l;
            auto toggle = [this, n, verify] { verify ? ToggleVerifyAsioList(int16_t(n)) : ToggleAsioList(int16_t(n)); };
            connect(arrows[size_t(n)], &platform::ClickableLabel::clicked, this, toggle);
            connect(labels[size_t(n)], &platform::ClickableLabel::clicked, this, toggle);
        }
    };
    makeChoosers(PageFrame[2], {120, 5520, 9960}, 600, "LblASIO", "ImgComboAsio", LblASIO, ImgComboAsio,
                 {&DevListAsio, &OutChList, &InpChList}, {"DevListAsio", "OutChList", "InpChList"}, false);
    makeChoosers(PageFrame[6], {2520, 6120, 9720}, 420, "LblASIOVerify", "ImgComboAsioVerify", LblASIOVerify,
                 ImgComboAsioVerify, {&DevListAsioVerify, &OutChListVerify, &InpChListVerify},
                 {"DevListAsioVerify", "OutChListVerify", "InpChListVerify"}, true);
    // itemClicked reports clicks only, so the quietRow calls that keep the two pages in step do
    // not come back through these handlers.
    connect(DevListAsio, &QListWidget::itemClicked, this, [this] { DevListAsio_Click(); });
    connect(OutChList, &QListWidget::itemClicked, this, [this] { OutChList_Click(); });
    connect(InpChList, &QListWidget::itemClicked, this, [this] { InpChList_Click(); });
    connect(DevListAsioVerify, &QListWidget::itemClicked, this, [this] { DevListAsioVerify_Click(); });
    connect(OutChListVerify, &QListWidget::itemClicked, this, [this] { OutChListVerify_Click(); });
    connect(InpChListVerify, &QListWidget::itemClicked, this, [this] { InpChListVerify_Click(); });

    // The control-panel button of each card page: a picture with its caption laid over it.
    auto panelButton = [](QWidget* page, const QString& suffix, int left, int top, platform::ClickableImage*& image,
                              platform::ClickableLabel*& caption) {
        image = new platform::ClickableImage(page);
        image->setObjectName(QStringLiteral("BtnASIOControlPanelImg") + suffix);
        image->setGeometry(twipsRect(left, top, 1920, 405));
        image->setPicture(buttonPicture(128, 27));
        caption = new platform::ClickableLabel(page);
        caption->setObjectName(QStringLiteral("BtnASIOControlPanelLbl") + suffix);
        caption->setGeometry(twipsRect(left, top, 1920, 405));
        caption->setText(QStringLiteral("     ASIO      Control Panel"));
        caption->setStyleSheet(QStringLiteral("color: white;"));  // on the button's dark face
    };
    panelButton(PageFrame[2], QString(), 3360, 600, BtnASIOControlPanelImg, BtnASIOControlPanelLbl);
    panelButton(PageFrame[6], QStringLiteral("Verify"), 12960, 420, BtnASIOControlPanelImgVerify, BtnASIOControlPanelLblVerify);
    for (platform::ClickableLabel* b : {static_cast<platform::ClickableLabel*>(BtnASIOControlPanelImg), BtnASIOControlPanelLbl,
                                        static_cast<platform::ClickableLabel*>(BtnASIOControlPanelImgVerify),
                                        BtnASIOControlPanelLblVerify})
        connect(b, &platform::ClickableLabel::clicked, this, &FrmWizardFIR::OpenAsioControlPanel);

    // The mirrors never show: they carry the card change and the enabling of "Test".
    DevCombo = new QListWidget(this);
    OutChCombo = new QListWidget(this);
    InpChCombo = new QListWidget(this);
    DevCombo->setObjectName(QStringLiteral("DevCombo"));
    OutChCombo->setObjectName(QStringLiteral("OutChCombo"));
    InpChCombo->setObjectName(QStringLiteral("InpChCombo"));
    for (QListWidget* mirror : {DevCombo, OutChCombo, InpChCombo}) mirror->hide();
}

// The handler is called directly after the silent row change, so it runs once per call even if the
// mirror already stood on that row. The row has to be set first, because the handlers read it back
// with currentRow().
void FrmWizardFIR::selectMirror(QListWidget* mirror, int row, void (FrmWizardFIR::*handler)()) {
    quietRow(mirror, row);
    (this->*handler)();
}

void FrmWizardFIR::setTestEnabled(bool enabled) {
    BtnTestImg->setEnabled(enabled);
    BtnTestLbl->setEnabled(enabled);
}

void FrmWizardFIR::setMeasureEnabled(bool enabled) {
    BtnImgMeasure->setEnabled(enabled);
    BtnLblMeasure->setEnabled(enabled);
}

// Switches the output and input choosers of one page or both. The loop starts at 1 so that the
// card chooser stays usable, as a card has to be picked before any channel. A disabled label also
// keeps its list shut, because the Toggle methods test it.
void FrmWizardFIR::setChannelChoosersEnabled(bool wiring, bool verify, bool enabled) {
    for (int n = 1; n < 3; ++n) {
        if (wiring) {
            LblASIO[size_t(n)]->setEnabled(enabled);
            ImgComboAsio[size_t(n)]->setEnabled(enabled);
        }
        if (verify) {
            LblASIOVerify[size_t(n)]->setEnabled(enabled);
            ImgComboAsioVerify[size_t(n)]->setEnabled(enabled);
        }
    }
    if (wiring) {
        OutChList->setEnabled(enabled);
        InpChList->setEnabled(enabled);
        OutChCombo->setEnabled(enabled);
        InpChCombo->setEnabled(enabled);
    }
    if (verify) {
        OutChListVerify->setEnabled(enabled);
        InpChListVerify->setEnabled(enabled);
    }
}

// Only appends, so the caller clears the lists first, as FillAsioLists and DevCombo_Click do.
// Mirror, wiring and verify lists get the names in the same order, so a row number means the same
// channel in all three and selection() needs just one number for it.
void FrmWizardFIR::fillChannelLists(int32_t card, bool verifyOnly) {
    if (cards().inputCount(card) > 0) {
        const QStringList inputs = cards().inputNames(card);
        if (!verifyOnly) {
            InpChCombo->addItems(inputs);
            InpChList->addItems(inputs);
        }
        InpChListVerify->addItems(inputs);
    }
    if (cards().outputCount(card) >= 1) {
        const QStringList outputs = cards().outputNames(card);
        if (!verifyOnly) {
            OutChCombo->addItems(outputs);
            OutChList->addItems(outputs);
        }
        OutChListVerify->addItems(outputs);
    }
}

// Refills the channel lists for the stored card and shows the stored rows on both pages. DevCombo
// must be filled already, since the card's name and the range check come from it. With no stored
// card the method returns at once and leaves lists and captions alone. A card that is not listed
// or cannot be selected sets all three numbers to -1 and leaves the channel lists empty.
void FrmWizardFIR::FillAsioLists() {
    auto& sel = selection();
    if (sel[0] == -1) return;
    for (QListWidget* l : {InpChCombo, OutChCombo, OutChList, InpChList, OutChListVerify, InpChListVerify}) l->clear();
    // A card number the lister no longer lists cannot be selected either.
    const bool listed = sel[0] >= 0 && sel[0] < DevCombo->count();
    if (listed && cards().selectCard(sel[0])) {
        const QString name = rowText(DevCombo, sel[0]);
        setCaption(LblASIO[0], name);
        setCaption(LblASIOVerify[0], name);
        setChannelChoosersEnabled(true, true, true);
        fillChannelLists(sel[0], false);
        // A channel the card no longer has reads as not chosen.
        if (sel[2] >= InpChCombo->count()) sel[2] = -1;
        // Rows count from 0, so with 8 outputs a stored 7 stays and a stored 8 becomes -1. The
        // check needs the counts that fillChannelLists has just produced and must come before the
        // captions are looked up.
        if (sel[1] >= OutChCombo->count()) sel[1] = -1;
        if (sel[2] >= 0) {
            setCaption(LblASIO[2], rowText(InpChCombo, sel[2]));
            setCaption(LblASIOVerify[2], rowText(InpChCombo, sel[2]));
        }
        if (OutChCombo->count() > 0 || sel[1] >= 0) {
            const QString output = sel[1] == -1 ? QStringLiteral("Select an Output") : rowText(OutChCombo, sel[1]);
            setCaption(LblASIO[1], output);
            setCaption(LblASIOVerify[1], output);
        }
    } else {
        sel = {-1, -1, -1};
    }
    // While this is -1 the mirrors' click handlers return at once, so putting the rows back cannot
    // clear the channels being restored.
    GuiFilling = -1;
    quietRow(DevCombo, sel[0]);
    quietRow(OutChCombo, sel[1]);
    quietRow(InpChCombo, sel[2]);
    quietRow(DevListAsio, sel[0]);
    quietRow(DevListAsioVerify, sel[0]);
    quietRow(OutChList, sel[1]);
    quietRow(OutChListVerify, sel[1]);
    quietRow(InpChList, sel[2]);
    quietRow(InpChListVerify, sel[2]);
    GuiFilling = 0;
}

// Brings the wiring page in line with selection(). Without a card, everything that depends on one
// is switched off and the method returns. With a card, each missing channel turns Test off and
// restores its caption, and Test comes on only when both are chosen. Measure is enabled whenever a
// choice is missing, so it does not wait for a full selection.
void FrmWizardFIR::ShowWiringState() {
    const auto& sel = selection();
    if (sel[0] == -1) {
        BtnASIOControlPanelImg->setEnabled(false);
        BtnASIOControlPanelLbl->setEnabled(false);
        setTestEnabled(false);
        setCaption(LblASIO[0], kSelectCard);
        setCaption(LblASIO[1], kSelectOutput);
        setCaption(LblASIO[2], kSelectInput);
        setChannelChoosersEnabled(true, false, false);
        setButton(2, true);
        setMeasureEnabled(true);
        return;
    }
    if (sel[1] == -1) {
        setTestEnabled(false);
        setCaption(LblASIO[1], kSelectOutput);
        setButton(2, true);
        setMeasureEnabled(true);
    }
    if (sel[2] == -1) {
        setTestEnabled(false);
        setCaption(LblASIO[2], kSelectInput);
        setButton(2, true);
        setMeasureEnabled(true);
    }
    if (sel[1] != -1 && sel[2] != -1) setTestEnabled(true);
}

void FrmWizardFIR::ShowVerifyAsioState() {
    if (selection()[0] != -1) return;
    setCaption(LblASIOVerify[0], kSelectCard);
    setCaption(LblASIOVerify[1], kSelectOutput);
    setCaption(LblASIOVerify[2], kSelectInput);
    setChannelChoosersEnabled(false, true, false);
}

void FrmWizardFIR::HideAsioLists() {
    for (QListWidget* l : {DevListAsio, OutChList, InpChList, DevListAsioVerify, OutChListVerify, InpChListVerify})
        if (l) l->hide();
}

// Opens list n, or closes it if it was open. A disabled label does nothing, which keeps the
// channel lists shut until a card is usable.
void FrmWizardFIR::ToggleAsioList(int16_t n) {
    if (n < 0 || n > 2 || !LblASIO[size_t(n)]->isEnabled()) return;
    QListWidget* lists[3] = {DevListAsio, OutChList, InpChList};
    // This is read before HideAsioLists, which hides this list too; read afterwards, the list
    // would look closed and a second click would open it again.
    const bool open = !lists[n]->isHidden();
    HideAsioLists();
    if (open) return;
    lists[n]->show();
    lists[n]->raise();
}

void FrmWizardFIR::ToggleVerifyAsioList(int16_t n) {
    if (n < 0 || n > 2 || !LblASIOVerify[size_t(n)]->isEnabled()) return;
    QListWidget* lists[3] = {DevListAsioVerify, OutChListVerify, InpChListVerify};
    const bool open = !lists[n]->isHidden();
    HideAsioLists();
    if (open) return;
    lists[n]->show();
    lists[n]->raise();
}

// Clears the stored channels but leaves selection()[0], which DevListAsio_Click sets right
// afterwards. The card caption is overwritten as well, so a caller has to write the card's name
// after this call and not before it.
void FrmWizardFIR::ResetChannelChoice() {
    BtnASIOControlPanelImg->setEnabled(false);
    BtnASIOControlPanelLbl->setEnabled(false);
    setTestEnabled(false);
    setCaption(LblASIO[0], kSelectCard);
    setCaption(LblASIO[1], kSelectOutput);
    setCaption(LblASIO[2], kSelectInput);
    selection()[1] = selection()[2] = -1;
    setChannelChoosersEnabled(true, false, false);
    setButton(2, true);
    setMeasureEnabled(true);
    UpdateDemoNote();
}

// Since selection() is shared, a reset from the verify page also drops the channels chosen on the
// wiring page.
void FrmWizardFIR::ResetVerifyChannelChoice() {
    setCaption(LblASIOVerify[0], kSelectCard);
    setCaption(LblASIOVerify[1], kSelectOutput);
    setCaption(LblASIOVerify[2], kSelectInput);
    selection()[1] = selection()[2] = -1;
    setChannelChoosersEnabled(false, true, false);
}

// Picking the stored card again only repeats its name, so its channels survive. Another card goes
// through ResetChannelChoice and then DevCombo_Click, which loads its channels: with {0, 2, 1}
// stored, picking row 1 ends with {1, -1, -1}.
void FrmWizardFIR::DevListAsio_Click() {
    const int row = DevListAsio->currentRow();
    if (row < 0) return;
    const QString name = rowText(DevListAsio, row);
    if (row == selection()[0]) {
        setCaption(LblASIO[0], name);
    } else {
        ResetChannelChoice();
        setCaption(LblASIO[0], name);
        selection()[0] = int16_t(row);
        selectMirror(DevCombo, row, &FrmWizardFIR::DevCombo_Click);
    }
    setCaption(LblASIOVerify[0], name);
    quietRow(DevListAsioVerify, row);
    DevListAsio->hide();
    UpdateDemoNote();
}

// Loads the card the mirror stands on. Channel rows belong to one card, so lists and stored
// channels are dropped before the new card is tried. If it cannot be selected, its number stays
// stored, but the panel buttons, the channel choosers and Test are switched off.
void FrmWizardFIR::DevCombo_Click() {
    if (GuiFilling == -1) return;
    for (QListWidget* l : {InpChCombo, OutChCombo, OutChList, InpChList}) l->clear();
    const int card = DevCombo->currentRow();
    selection()[0] = int16_t(card);
    selection()[1] = selection()[2] = -1;
    OutChListVerify->clear();
    InpChListVerify->clear();
    const bool usable = card >= 0 && cards().selectCard(card);
    for (QWidget* b : {static_cast<QWidget*>(BtnASIOControlPanelImg), static_cast<QWidget*>(BtnASIOControlPanelLbl),
                       static_cast<QWidget*>(BtnASIOControlPanelImgVerify), static_cast<QWidget*>(BtnASIOControlPanelLblVerify)})
        b->setEnabled(usable);
    setChannelChoosersEnabled(true, true, usable);
    if (!usable) {
        setTestEnabled(false);
        setMeasureEnabled(true);
        return;
    }
    fillChannelLists(card, false);
}

// Serves all four channel lists; which is 1 for output and 2 for input, as in selection(). A new
// row is stored, shown in the captions of both pages and set in the other page's list, and then
// goes to the mirror, whose handler decides about Test. Picking output row 3 stores 3 in
// selection()[1], and Test comes on only if InpChCombo has a row too.
void FrmWizardFIR::chooseChannel(int which, bool verifyPage) {
    QListWidget* wiring = which == 1 ? OutChList : InpChList;
    QListWidget* verify = which == 1 ? OutChListVerify : InpChListVerify;
    QListWidget* from = verifyPage ? verify : wiring;
    const int row = from->currentRow();
    if (row >= 0 && row != selection()[size_t(which)]) {
        const QString name = rowText(from, row);
        setCaption(LblASIO[size_t(which)], name);
        setCaption(LblASIOVerify[size_t(which)], name);
        selection()[size_t(which)] = int16_t(row);
        quietRow(verifyPage ? wiring : verify, row);
        if (which == 1) selectMirror(OutChCombo, row, &FrmWizardFIR::OutChCombo_Click);
        else selectMirror(InpChCombo, row, &FrmWizardFIR::InpChCombo_Click);
        // The wiring page's list stays open when its chosen entry is clicked again.
        if (!verifyPage) wiring->hide();
    }
    if (verifyPage) verify->hide();
    else UpdateDemoNote();
}

void FrmWizardFIR::OutChList_Click() { chooseChannel(1, false); }
void FrmWizardFIR::InpChList_Click() { chooseChannel(2, false); }
void FrmWizardFIR::OutChListVerify_Click() { chooseChannel(1, true); }
void FrmWizardFIR::InpChListVerify_Click() { chooseChannel(2, true); }

// Test needs both channels, so both mirrors are read whichever of them changed. That is what lets
// InpChCombo_Click simply forward here.
void FrmWizardFIR::OutChCombo_Click() {
    if (GuiFilling == -1) return;
    setTestEnabled(OutChCombo->currentRow() >= 0 && InpChCombo->currentRow() >= 0);
    setButton(2, true);
    setMeasureEnabled(true);
    UpdateDemoNote();
}

void FrmWizardFIR::InpChCombo_Click() { OutChCombo_Click(); }

// A different card picked here drops the stored channels, shows its name on both pages and is
// loaded once, by DevCombo_Click at the end. The card number is stored before DevListAsio_Click
// runs; otherwise that call would take it for a new card and load it as well.
void FrmWizardFIR::DevListAsioVerify_Click() {
    const int row = DevListAsioVerify->currentRow();
    if (row >= 0) {
        const QString name = rowText(DevListAsioVerify, row);
        if (row == selection()[0]) {
            setCaption(LblASIOVerify[0], name);
            setCaption(LblASIO[0], name);
        } else {
            ResetVerifyChannelChoice();
            setCaption(LblASIOVerify[0], name);
            setCaption(LblASIO[0], name);
            selection()[0] = int16_t(row);
            // The wiring page's list finds the stored card: it only repeats its captions.
            quietRow(DevListAsio, row);
            DevListAsio_Click();
            selectMirror(DevCombo, row, &FrmWizardFIR::DevCombo_Click);
        }
    }
    DevListAsioVerify->hide();
}

// The panel opens only if the card could be selected. Open lists are closed in either case.
void FrmWizardFIR::OpenAsioControlPanel() {
    const int16_t card = selection()[0];
    if (cards().selectCard(card)) cards().openControlPanel(card);
    HideAsioLists();
}

}  // namespace editor::firwizard
