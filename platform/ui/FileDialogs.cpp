#include "platform/ui/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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
            if (request.filterIndex >= 0 && request.filterIndex < filters.size())
                dialog.selectNameFilter(filters[request.filterIndex]);
        }
        if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        const QString path = dialog.selectedFiles().first();
        return FileChoice{path, QFileInfo(path).fileName()};
    }
};

FileDialogs* g_installed = nullptr;

}  // namespace

FileDialogs& fileDialogs() {
    static QtFileDialogs dialogs;  // stateless
    return g_installed ? *g_installed : dialogs;
}

void installFileDialogs(FileDialogs* dialogs) { g_installed = dialogs; }

QString qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        const int open = label.indexOf('(');
        if (open > 0) label = label.left(open).trimmed();
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        out << QStringLiteral("%1 (%2)").arg(label, patterns);
    }
    return out.join(";;");
}

}  // namespace platform
