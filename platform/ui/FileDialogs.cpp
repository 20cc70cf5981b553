/*
 * Shows open and save dialogs through one replaceable object and translates the stored filter form
 * into Qt's. A request's filter goes through qtNameFilters, and for a save the selected result
 * goes through filterSuffix to give the default suffix. Cancelling yields an empty optional.
 */
#include "platform/ui/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace platform {
namespace {

class QtFileDialogs final : public FileDialogs {
public:
    std::optional<FileChoice> show(const FileRequest& request) override {
        QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder);
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        const QStringList filters = qtNameFilters(request.filter).split(";;", Qt::SkipEmptyParts);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // The index counts from 0; one out of range leaves the dialog's own first choice.
            if (request.filterIndex >= 0 && request.filterIndex < filters.size())
                dialog.selectNameFilter(filters[request.filterIndex]);
        }
        if (request.save) {
            // A name typed without a suffix gets the chosen filter's, so the file is listed again by
            // the same filter when it is opened; the dialog asks about overwriting the full name.
            dialog.setDefaultSuffix(filterSuffix(dialog.selectedNameFilter()));
            // The suffix has to follow when the user picks another filter, or the name would get
            // the first one's.
            QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                             [&dialog](const QString& chosen) { dialog.setDefaultSuffix(filterSuffix(chosen)); });
        }
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        const QString path = dialog.selectedFiles().first();
        return FileChoice{path, QFileInfo(path).fileName()};
    }
};

// Used at each fileDialogs() call, so an installed object must stay alive until it is replaced or
// removed with nullptr.
FileDialogs* g_installedFileDialogs = nullptr;

}  // namespace

FileDialogs& fileDialogs() {
    static QtFileDialogs dialogs;  // stateless
    return g_installedFileDialogs ? *g_installedFileDialogs : dialogs;
}

void installFileDialogs(FileDialogs* dialogs) { g_installedFileDialogs = dialogs; }

QString qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    // Takes whole pairs: a last label without a pattern is dropped, and an empty filter gives an
    // empty string.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const int open = label.indexOf('(');
        // The label's own pattern text goes, so "FIR (*.Saf)|*.saf" becomes "FIR (*.saf)". A label
        // that starts with the parenthesis is kept whole.
        if (open > 0) label = label.left(open).trimmed();
        QString patterns = parts[i + 1];
        // Qt separates the patterns of one filter by spaces.
        patterns.replace(';', ' ');
        out << QStringLiteral("%1 (%2)").arg(label, patterns);
    }
    return out.join(";;");
}

QString filterSuffix(const QString& qtNameFilter) {
    // Reads the first pattern alone: "(*.wav *.txt)" gives "wav". A space or parenthesis must
    // follow the suffix, so "(*.tar.gz)" gives none.
    static const QRegularExpression first(QStringLiteral("\\(\\s*\\*\\.([A-Za-z0-9_]+)[\\s)]"));
    const QRegularExpressionMatch match = first.match(qtNameFilter);
    return match.hasMatch() ? match.captured(1) : QString();
}

}  // namespace platform
