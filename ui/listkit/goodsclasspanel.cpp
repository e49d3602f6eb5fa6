/*
 * Lets several line edits share one drop-down class tree. The event filter watches the attached
 * boxes, popUnder remembers in box_ which one opened the panel, and confirming writes back to that
 * one. Buttons, double click and keys all end in the same two click methods. The tree is empty
 * until reopen has loaded it.
 */
#include "ui/listkit/goodsclasspanel.h"

#include "ui/formactions.h"
#include "ui/listkit/goodsclasstree.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarv::ui {

GoodsClassPanel::GoodsClassPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("RzPanel_GClass"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    DBTreeView = new GoodsClassTree(this);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    btnOk2 = actionButton("btnOk2", "确定", this);
    btnExit2 = actionButton("btnExit2", "退出", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk2);
    buttons->addWidget(btnExit2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DBTreeView, 1);
    layout->addLayout(buttons);
    resize(260, 320);
    // An explicit hide keeps the panel closed when its parent is shown.
    hide();

    DBTreeView->markSelection();
    connect(DBTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { btnOk2Click(); });
    connect(btnOk2, &QPushButton::clicked, this, [this] { btnOk2Click(); });
    connect(btnExit2, &QPushButton::clicked, this, [this] { btnExit2Click(); });
}

void GoodsClassPanel::reopen(foundation::Db& db)
{
    DBTreeView->load(db);
}

void GoodsClassPanel::attach(QLineEdit* box)
{
    boxes_ << box;
    box->installEventFilter(this);
}

bool GoodsClassPanel::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && boxes_.contains(box)) {
        const bool down = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down;
        if (event->type() == QEvent::MouseButtonPress || down) popUnder(box);
        // Down is consumed here, while a mouse press still goes on to the box.
        if (down) return true;
    }
    return QFrame::eventFilter(watched, event);
}

void GoodsClassPanel::popUnder(QLineEdit* box)
{
    box_ = box;
    // mapTo needs the panel's parent to be an ancestor of the box.
    const QPoint at = box->mapTo(parentWidget(), QPoint(0, box->height()));
    const int room = parentWidget()->height() - at.y();
    // With 200 pixels below the box the panel is 200 high, with 500 it is 320, with 100 it is 160
    // and runs past the parent's edge. The width only grows: after a box 400 wide it stays at
    // least 400.
    resize(std::max(width(), box->width()), std::max(160, std::min(320, room)));
    move(at);
    show();
    raise();
    DBTreeView->setFocus();
}

void GoodsClassPanel::btnOk2Click()
{
    // Without a current class the panel stays open and nothing is announced.
    if (!DBTreeView->currentItem()) return;
    hide();
    // The text is set before chosen goes out, so a handler already reads the new name in the box.
    if (box_) box_->setText(DBTreeView->selectedName());
    emit chosen(box_);
}

void GoodsClassPanel::btnExit2Click()
{
    hide();
}

void GoodsClassPanel::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape: btnExit2Click(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: btnOk2Click(); return;
    default: QFrame::keyPressEvent(event);
    }
}

} // namespace tarv::ui
