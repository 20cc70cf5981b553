/*
 * Checks how bar-separated pairs of label and pattern become Qt name filters, how a default suffix
 * is taken from one such filter, and that a save dialog applies that suffix to a typed name. The
 * first two tests call plain conversion functions. The last drives a real QFileDialog from a timer
 * queued before show() blocks, then compares the returned name and path.
 */
#include "platform/ui/FileDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

TEST(FileDialogs, FiltersListWhatThePatternSaysNotWhatTheLabelSpells) {
    struct Case { const char* in; const char* out; };
    // The pattern after the bar replaces the one spelt in the label, so "FIR (*.Saf)|*.saf" gives
    // "FIR (*.saf)"; a label with no pattern after it is dropped.
    const Case cases[] = {
        {"FIR (*.Saf)|*.saf", "FIR (*.saf)"},
        {"file program (*.Sat)|*.sat", "file program (*.sat)"},
        {"Text|*.txt;*.csv|All|*.*", "Text (*.txt *.csv);;All (*.*)"},
        {"", ""},
        {"dangling label", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::qtNameFilters(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(FileDialogs, ASaveDialogsSuffixComesFromTheChosenFilter) {
    struct Case { const char* filter; const char* suffix; };
    const Case cases[] = {
        {"Wizard (*.wzn)", "wzn"},
        {"Text (*.txt *.csv)", "txt"},
        {"All (*.*)", ""},
        {"Any (*)", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::filterSuffix(QString::fromUtf8(c.filter)), QString::fromUtf8(c.suffix)) << c.filter;
}

// The dialog the program shows: a name typed without a suffix is saved with the filter's.
TEST(FileDialogs, ANameTypedWithoutSuffixGetsTheFiltersOne) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case { const char* filter; int index; const char* typed; const char* saved; };
    // The index counts from 0: 1 picks the Text pair, so meas1 becomes meas1.txt. A suffix already
    // typed is not doubled, and *.* adds none.
    const Case cases[] = {
        {"Wizard (*.wzn)|*.wzn", 0, "wiz1", "wiz1.wzn"},
        {"IR (*.irw)|*.irw|Text (*.txt)|*.txt", 1, "meas1", "meas1.txt"},
        {"Wizard (*.wzn)|*.wzn", 0, "wiz2.wzn", "wiz2.wzn"},
        {"All (*.*)|*.*", 0, "plain", "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QTimer::singleShot(0, [&c] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromUtf8(c.typed));
            // accept() is protected in QFileDialog but public in QDialog; it is virtual, so the
            // call through the base still runs the file dialog's override.
            static_cast<QDialog*>(dialog)->accept();  // the file dialog's own check, suffix included
        });
        platform::FileRequest request;
        request.save = true;
        request.title = QStringLiteral("Save");
        request.filter = QString::fromUtf8(c.filter);
        request.filterIndex = c.index;
        request.folder = folder.path();
        const auto choice = platform::fileDialogs().show(request);
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->title, QString::fromUtf8(c.saved));
        EXPECT_EQ(choice->path, QDir(folder.path()).filePath(QString::fromUtf8(c.saved)));
    }
}
