#pragma once
// A list form of the shape every list and document form takes: its columns and its actions each
// declared once, in a static table, and the session applied whenever it is shown.

#include "foundation/db/dbo.h"
#include "foundation/services/session.h"

#include <QWidget>

class QPushButton;

namespace tarv::ui {
class FormActions;
class Grid;
class KeyBox;
} // namespace tarv::ui

namespace tarv::gallery {

class TF_Gallery : public QWidget {
    Q_OBJECT
public:
    TF_Gallery(foundation::Db& db, foundation::Session& s, QWidget* parent = nullptr);

    ui::Grid& grid() { return *cxGrid; }

    void btnFindClick();
    void btnOKClick();
    void btnExitClick();
    bool hasRows() const;

signals:
    void chosen(const QString& goods);

protected:
    void showEvent(QShowEvent* event) override;

private:
    foundation::Db& db_;
    foundation::Session& s_;
    foundation::NamedQuery Q_Goods;
    ui::KeyBox* tKey;
    ui::Grid* cxGrid;
    QPushButton* btnFind;
    QPushButton* btnOK;
    QPushButton* btnExit;
    ui::FormActions* actions_;
};

} // namespace tarv::gallery
