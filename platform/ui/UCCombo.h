#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>

class QMenu;

namespace platform {

// A drop-down choice drawn as a rounded field with an arrow: a click pops the list up, a chosen
// entry becomes the caption and is reported by ItemSelected(). Code that sets the index raises
// nothing.
class UCCombo : public QWidget {
    Q_OBJECT
public:
    explicit UCCombo(QWidget* parent = nullptr);

    // Colours are &H00BBGGRR values; sizes in twips; the field starts enabled and empty.
    void Initialize(const QString& caption, uint32_t backColor, uint32_t foreColor, int widthTwips,
                    int heightTwips, int fontSize = 8);
    void setItems(const QStringList& items);
    const QStringList& items() const { return m_items; }
    // Shows the text as the caption (no list entry chosen) and keeps it.
    void cCaption(const QString& text);
    void setListIndex(int index);  // -1 shows the caption; an index out of range does the same
    int listIndex() const { return m_index; }
    QString text() const;          // what the field shows
    void eEnabled(int16_t enable);

    // Pops the list up under the field (a click does this); returns at once.
    void showList();
    // As if the user chose entry `index` of the list.
    void choose(int index);

signals:
    void ItemSelected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_caption;
    QStringList m_items;
    int m_index = -1;
    uint32_t m_back = 0x000000;
    uint32_t m_fore = 0xFFFFFF;
    QMenu* m_menu = nullptr;
};

}  // namespace platform
