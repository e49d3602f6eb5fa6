#pragma once
// The supplier or customer panel that document forms pop up beside their partner box: a search
// box, the partner list and 确定(F5) / 修改(F9) / 退出(Esc).

#include "foundation/db/dbo.h"
#include "foundation/services/session.h"
#include "ui/grid/grid.h"
#include "ui/listkit/keybox.h"

#include <QFrame>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tarv::ui {

class PartnerChooser : public QFrame {
    Q_OBJECT
public:
    enum class Kind { Supplier, Customer };

    PartnerChooser(foundation::Db& db, Kind kind, QWidget* parent = nullptr);

    // Opens the list (not forbidden partners by id; bound operators see their warehouses' only).
    void open(const foundation::Session& s, const QString& orderFlag = {});
    void closeList() { query_.close(); }
    // Pops up under a form's partner box within `area`, filtered by the box's text, or unfiltered
    // with the focus in its own search box.
    void popUnder(QLineEdit* box, QWidget* area, bool clearFilter);
    // The same over `room` (in the coordinates of the panel's parent).
    void popInto(const QRect& room, QLineEdit* box, bool clearFilter);
    // Rows where number, name, short code, phone or address contains the trimmed text.
    void filter(const QString& text);
    Grid& grid() { return *grid_; }
    KeyBox& searchBox() { return *tKey_; }
    // For a form whose own partner box filters the panel: the panel's box and its label go.
    void hideSearch();
    // Whether 修改(F9) is offered (the partner settings right).
    void setModifyAllowed(bool allowed);
    // The order box "编号顺序" / "编号倒序", which opens the list again in its order, and 添加(F8)
    // (the partner settings right), for a form that offers them; neither is shown otherwise.
    void setOrderShown(bool shown);
    void setAddAllowed(bool allowed);

    // What its buttons and keys do; a form whose own partner box pops the panel up passes its
    // keys on to these while the panel is shown.
    void choose();        // 确定(F5): hands back the current row and hides
    void modifyCurrent(); // 修改(F9)
    void leave();         // 退出(Esc): hides
    void focusSearch();   // F2
    // A key of the form's own partner box while the panel is shown: F5 and Enter choose, Esc
    // leaves; true when the panel took it.
    bool takeBoxKey(int key);

signals:
    void chosen(const QString& number, const QString& name);
    void addRequested();
    void modifyRequested(const QString& number);
    void closed();

private:
    Kind kind_;
    foundation::NamedQuery query_;
    const foundation::Session* session_ = nullptr; // of the last open, for the order box
    QLabel* searchLabel_;
    KeyBox* tKey_;
    QComboBox* comSx_;
    Grid* grid_;
    QPushButton* btnAdd_;
    QPushButton* btnOK_;
    QPushButton* btnModi_;
    QPushButton* btnExit_;
};

} // namespace tarv::ui
