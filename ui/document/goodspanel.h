#pragma once
// The goods list a document page pops up under its goods box: the page's box or the panel's own
// search box filters it by name, short code or number; 确定(F5) or a double click hands back the
// current row, 退出(Esc) hides it. The page says which goods it lists.

#include "foundation/db/dbo.h"
#include "ui/grid/grid.h"

#include <QFrame>

class QLineEdit;
class QPushButton;

namespace tarv::ui {

class KeyBox;

class GoodsPanel : public QFrame {
    Q_OBJECT
public:
    GoodsPanel(foundation::Db& db, QWidget* parent = nullptr);

    // The goods to list: g_sn, g_name, g_jm, dw_name, gg_name, color_name and the stock kc.
    void open(const QString& sql, const foundation::SqlParams& values);
    // Pops up under `box` within `area`, filtered by the box's text.
    void popUnder(QLineEdit* box, QWidget* area);
    void filter(const QString& text);
    Grid& grid() { return *grid_; }
    KeyBox& searchBox() { return *tGoods_; }

    void choose(); // 确定(F5): hands back the current row and hides
    void leave();  // 退出(Esc)
    // A key of the page's own goods box while the panel is shown; true when the panel took it.
    bool takeBoxKey(int key);

signals:
    void chosen(const GridRow& row);

private:
    foundation::NamedQuery query_;
    KeyBox* tGoods_;
    Grid* grid_;
    QPushButton* btnOk_;
    QPushButton* btnExit_;
};

} // namespace tarv::ui
