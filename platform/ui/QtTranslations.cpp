/*
 * Swaps Qt's own translation in or out for the whole process. The application uses a translator
 * without owning it, so a static pointer keeps it alive until the next call.
 */
#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace platform {

namespace {

std::unique_ptr<QTranslator>& installed() {
    static std::unique_ptr<QTranslator> translator;  // the one the application holds, if any
    return translator;
}

}  // namespace

void useQtTranslations(bool chinese) {
    std::unique_ptr<QTranslator>& current = installed();
    if (current) {
        // The old one goes first, so English, or a failed load, leaves Qt's texts untranslated.
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    if (!chinese) return;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get())) {
        qWarning("Qt's own Chinese texts are not installed: the boxes' buttons stay in English");
        return;
    }
    current = std::move(translator);
}

}  // namespace platform
