// The measure page's handlers: the card and channel menu shared with the LISTEN page, the card's
// panel, the measurement and the microphone test, and the import and export of a response.
#include "zaz/app/FrmWizZunfeld.h"

#include "common/ZazStartFile.h"
#include "platform/audio/ZazEngine.h"
#include "platform/ui/ClickableLabel.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/UCButton.h"
#include "platform/ui/UCCombo.h"
#include "platform/ui/WholeFile.h"
#include "zaz/app/FrmMeasure.h"
#include "zaz/app/FrmTestMic.h"
#include "zaz/app/ModZAZAsio.h"
#include "zaz/app/ZazAudio.h"
#include "zaz/app/ZazMain.h"
#include "zaz/measure/CurrentIr.h"
#include "zaz/measure/IrImport.h"
#include "zaz/widgets/LanguageTexts.h"

#include <QDir>
#include <QLabel>
#include <QMenu>

namespace zaz {
namespace {

// The entries' order matters: ImportIrFile turns the remembered 1-based IrFilterIndex into a
// 0-based position in this list, so 3 preselects the third entry, Wiz IR.
const QString kImportFilter =
    QStringLiteral("SMAART IR (*.Txt)|*.txt|RiTA IR (*.Txt)|*.txt|Wiz IR (*.Irw)|*.irw|Zaz IR (*.Air)|*.air");
const QString kExportFilter = QStringLiteral("ZAZ IR (*.Air)|*.air");

// Shared failure message for import, export and loading a measurement; it also covers failed
// writes, not just unreadable files.
void wrongFile() {
    platform::showMessage(langText("StrWrongFile"), langText("StrERROR"), platform::Buttons::Ok, platform::Icon::Warning);
}

// Folder in which both the import and the export dialog open, resolved against the program folder.
QString irFolder() {
    return QDir(ZazMain::state().ProgramFolder).filePath(QString::fromLatin1(common::ZazStartFile::kIrFolder));
}

}  // namespace

// Meant to run once, since a second call would create another menu and connect each handler again.
// The window is the menu's parent and so deletes it.
void FrmWizZunfeld::wireMeasurePage() {
    MenuAsio = new QMenu(this);
    MenuAsio->setObjectName(QStringLiteral("MenuAsio"));
    // Item 0 is permanent and is connected only here; UCComboAsio_ComboClick creates and deletes
    // the items after it.
    QAction* first = MenuAsio->addAction(QString());
    first->setCheckable(true);
    connect(first, &QAction::triggered, this, [this] { MenuAsioItem_Click(0); });
    // Combos 0 to 2 and 3 to 5 are two sets of driver, input and output, and one handler serves
    // both. The index is captured by value because the loop variable is gone when the signal
    // arrives.
    for (int i = 0; i < 6; ++i)
        connect(UCComboAsio[size_t(i)], &platform::UCCombo::Click, this, [this, i] { UCComboAsio_ComboClick(int16_t(i)); });
    for (int i = 0; i < 2; ++i) {
        connect(UCBtnCtrlPnl[size_t(i)], &platform::UCButton::Click, this, [this, i] { UCBtnCtrlPnl_ButtonClick(int16_t(i)); });
        connect(UCBtnAsio[size_t(i)], &platform::UCButton::Click, this, [this, i] { UCBtnAsio_ButtonClick(int16_t(i)); });
        ImageBtnIr[size_t(i)]->setHandCursor(true);
        connect(ImageBtnIr[size_t(i)], &platform::ClickableLabel::clicked, this, [this, i] { ImageBtnIr_Click(int16_t(i)); });
    }
}

// Fills the one shared menu with the names for the clicked combo and opens it just below. The
// choice itself arrives later in MenuAsioItem_Click.
void FrmWizZunfeld::UCComboAsio_ComboClick(int16_t index) {
    if (index < 0 || index > 5) return;
    const auto& asio = ModZAZAsio::state();
    // Both sets fold onto the same three kinds: combo 4 gives 4 % 3 = 1, the inputs, just as combo
    // 1 does.
    const int kind = index % 3;
    const QStringList& names = kind == 0 ? asio.AsioDriverNames : kind == 1 ? asio.AsioInputNames : asio.AsioOutputNames;
    if (names.isEmpty()) return;
    // The menu lists the choices afresh each time: item 0 stays, the others are made anew.
    QList<QAction*> items = MenuAsio->actions();
    // The loop walks a copy of the action list, so removing actions from the menu does not disturb
    // it. It starts at 1 to spare the permanent item.
    for (qsizetype i = 1; i < items.size(); ++i) {
        MenuAsio->removeAction(items[i]);
        delete items[i];
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Item 0 is reused with its existing connection; connecting it again here would run the
        // handler twice for one click.
        QAction* item = i == 0 ? items[0] : MenuAsio->addAction(QString());
        if (i > 0) {
            item->setCheckable(true);
            connect(item, &QAction::triggered, this, [this, i] { MenuAsioItem_Click(int16_t(i)); });
        }
        item->setVisible(true);
        item->setText(names[i]);
        // Clears a tick left on the reused item by an earlier opening. The handler listens to
        // triggered, which setChecked does not emit.
        item->setChecked(false);
    }
    // The selection is -1 while nothing is chosen, and then no item is ticked. Otherwise action
    // positions match name positions, because the menu now holds exactly one action per name.
    const int16_t chosen = asio.AsioSelection[size_t(kind)];
    if (chosen >= 0 && chosen < names.size()) MenuAsio->actions()[chosen]->setChecked(true);
    // Must be set before the popup: popup returns at once, and MenuAsioItem_Click relies on this
    // value to know which list the picked index belongs to.
    AsioMenuOwner = index;
    const QWidget* combo = UCComboAsio[size_t(index)];
    MenuAsio->popup(combo->mapToGlobal(QPoint(0, combo->height())));
}

// Applies a pick to the selection shared by both sets of combos. Picking the current entry again,
// or an index outside the list, changes nothing.
void FrmWizZunfeld::MenuAsioItem_Click(int16_t index) {
    auto& asio = ModZAZAsio::state();
    auto& sel = asio.AsioSelection;
    const QString placeholder = m_captions.StrMainBtn_4;
    // Writes the caption to both sets so they stay in step: slot 1 updates combos 1 and 4.
    const auto show = [this](int slot, const QString& caption) {
        UCComboAsio[size_t(slot)]->cCaption(caption);
        UCComboAsio[size_t(slot) + 3]->cCaption(caption);
    };
    switch (AsioMenuOwner) {
        case 1:
        case 4:
            if (index == sel[1] || index < 0 || index >= asio.AsioInputNames.size()) return;
            sel[1] = index;
            show(1, asio.AsioInputNames[index]);
            break;
        case 2:
        case 5:
            if (index == sel[2] || index < 0 || index >= asio.AsioOutputNames.size()) return;
            sel[2] = index;
            show(2, asio.AsioOutputNames[index]);
            break;
        case 0:
        case 3:
            if (index == sel[0] || index < 0 || index >= asio.AsioDriverNames.size()) return;
            // Channel indices only mean something for the driver they were picked from, so a new
            // driver drops them: {0, 2, 3} becomes {1, -1, -1} on picking driver 1. Measuring and
            // the microphone test then stay blocked until both channels are picked again.
            sel = {index, -1, -1};
            ModZAZAsio::FillAsioInputList(UCComboAsio, placeholder);
            ModZAZAsio::FillAsioOutputList(UCComboAsio, placeholder);
            show(0, asio.AsioDriverNames[index]);
            break;
        default: break;
    }
}

// Both panel buttons act on the selected driver, so the index is ignored. The panel is requested
// only after the driver has opened successfully.
void FrmWizZunfeld::UCBtnCtrlPnl_ButtonClick(int16_t) {
    auto& asio = ModZAZAsio::state();
    if (asio.AsioDriverNames.isEmpty() || !asio.Enumerator) return;
    const int16_t driver = asio.AsioSelection[0];
    if (driver >= 0 && asio.Enumerator->openDriver(driver)) asio.Enumerator->controlPanel(driver);
}

// Message 0 is the text; the title is message 1 for the microphone test and message 2 for the
// measurement.
void FrmWizZunfeld::showAsioWarning(int16_t button) {
    platform::showMessage(m_captions.IrAsioMessages.value(0), m_captions.IrAsioMessages.value(button == 1 ? 1 : 2),
                          platform::Buttons::Ok, platform::Icon::Warning);
}

void FrmWizZunfeld::UCBtnAsio_ButtonClick(int16_t index) {
    if (index < 0 || index > 1) return;  // the verification's buttons are the LISTEN page's
    platform::UCButton* button = UCBtnAsio[size_t(index)];
    const QString caption = m_captions.AsioButtonCaptions.value(index);
    // The button stays in status 1 while the modal dialog runs and returns to 0 at the end, so a
    // new branch must not return early.
    button->eStatus(1, caption);
    const auto& sel = ModZAZAsio::state().AsioSelection;
    // Driver, input and output must all be chosen, for the microphone test as well as for the
    // measurement.
    if (sel[0] == -1 || sel[1] == -1 || sel[2] == -1) {
        showAsioWarning(index);
    } else if (index == 0) {
        auto& ir = CurrentIr::state();
        ir.MeasureMode = 0;
        // Cleared before the dialog opens, so that a nonzero value afterwards comes from this run
        // and not from an earlier measurement.
        ir.MeasureDone = 0;
        {
            // The inner scope destroys the dialog before the measured response is loaded into the
            // engine.
            FrmMeasure dialog(this, LabelImportExportIR);
            dialog.exec();
        }
        if (ir.MeasureDone != 0) {
            platform::audio::ZazEngine* engine = m_audio ? m_audio->gZaz() : nullptr;
            // A missing engine is reported like a failed load, and the page buttons are refreshed
            // in either case.
            if (!engine || !CurrentIr::LoadMeasuredIr(ZazMain::state().ZazRootPath, *engine)) wrongFile();
            windowHooks().ShowPageButtons(*this);
        }
    } else {
        FrmTestMic dialog(this);
        dialog.exec();
    }
    button->eStatus(0, caption);
}

// Image 0 imports and image 1 exports. The label is updated here after an import, whereas
// ExportIrFile updates it itself.
void FrmWizZunfeld::ImageBtnIr_Click(int16_t index) {
    if (index == 1) {
        ExportIrFile();
    } else if (index == 0 && ImportIrFile()) {
        windowHooks().ShowPageButtons(*this);
        LabelImportExportIR->setText(CurrentIr::state().CurrentIrName);
        LabelImportExportIR->setToolTip(CurrentIr::state().CurrentIrName);
    }
}

// Returns true only once the response has been saved as the working file; cancelling returns false
// silently, other failures show the message first.
bool FrmWizZunfeld::ImportIrFile() {
    auto& ir = CurrentIr::state();
    if (ir.IrFilterIndex == 0) ir.IrFilterIndex = 1;
    platform::FileRequest request;
    request.filter = kImportFilter;
    request.filterIndex = ir.IrFilterIndex - 1;
    request.folder = irFolder();
    const std::optional<platform::FileChoice> choice = platform::fileDialogs().show(request);
    if (!choice) return false;
    if (choice->title.size() < 4) {
        wrongFile();
        return false;
    }
    // Cuts a dot and three-letter ending, so "hall.txt" becomes "hall"; the length check above
    // ensures there are four characters to cut.
    const QString name = choice->title.left(choice->title.size() - 4);
    const std::optional<QByteArray> bytes = platform::readFileWhole(choice->path, IrImport::kMaxImportBytes);
    // The span only points into bytes, which must therefore outlive the read below. A failed read
    // gives an empty span and Kind::None.
    const std::span<const uint8_t> data =
        bytes ? std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes->constData()), size_t(bytes->size()))
              : std::span<const uint8_t>();
    const IrImport::Kind kind = bytes ? IrImport::kindOf(choice->path.toStdString(), data) : IrImport::Kind::None;
    if (kind == IrImport::Kind::None) {
        wrongFile();
        return false;
    }
    // Remembers the detected kind rather than the filter picked in the dialog, so the next import
    // opens on it, even if parsing fails below.
    ir.IrFilterIndex = int16_t(kind);
    std::optional<IrResponse> response = IrImport::read(kind, data, DspCalculator());
    if (!response) {
        wrongFile();
        return false;
    }
    response->name = CurrentIr::nameBytes(name);
    // Nothing changes unless the response is kept: the file first, then the name and the engine.
    if (!CurrentIr::SaveIrTmp(ZazMain::state().ZazRootPath, *response)) {
        wrongFile();
        return false;
    }
    ir.CurrentIrName = name;
    // The vectors are moved out, so this has to follow the save. Without an engine the import
    // still succeeds, with the response kept in the working file.
    if (platform::audio::ZazEngine* engine = m_audio ? m_audio->gZaz() : nullptr)
        engine->LoadIrResponse(std::move(response->freq), std::move(response->magnDb), std::move(response->phaseDeg));
    return true;
}

// Exports the working file that ImportIrFile saves, read back from disk, rather than asking the
// engine for its data.
bool FrmWizZunfeld::ExportIrFile() {
    auto& ir = CurrentIr::state();
    if (ir.IrFilterIndex == 0) ir.IrFilterIndex = 1;
    platform::FileRequest request;
    request.save = true;
    request.filter = kExportFilter;
    request.filterIndex = 0;
    request.folder = irFolder();
    const std::optional<platform::FileChoice> choice = platform::fileDialogs().show(request);
    if (!choice) return false;
    std::optional<IrResponse> response = CurrentIr::readIrFile(CurrentIr::irTmpPath(ZazMain::state().ZazRootPath));
    if (!response) {
        wrongFile();
        return false;
    }
    // The typed name stays whole: only a real ending of the file's kind is cut, and one is added
    // where it is missing.
    QString path = choice->path;
    QString name = choice->title;
    // "room.air" gives the name "room" and leaves the path alone; "room.v2" stays whole as the
    // name and the path gains ".air".
    if (name.endsWith(QStringLiteral(".air"), Qt::CaseInsensitive)) name.chop(4);
    else path += QStringLiteral(".air");
    response->name = CurrentIr::nameBytes(name);
    if (!CurrentIr::writeIrFile(path, *response)) {
        wrongFile();
        return false;
    }
    // The exported name becomes the current one only after the write has succeeded, so a failure
    // leaves name and label as they were.
    ir.CurrentIrName = name;
    LabelImportExportIR->setText(name);
    LabelImportExportIR->setToolTip(name);
    return true;
}

}  // namespace zaz
