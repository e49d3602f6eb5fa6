#pragma once
// Saved grid layouts, one Layout/<name>.ini per list, and the tip that unlocks the columns
// before the first save.

#include <QDialog>

namespace tarv::ui {

class Grid;

// "列表信息界面布局调整操作提示": F5 or "确定(F5)" sets gridLayoutEditing to "1", Esc or
// "退出(Esc)" closes and leaves it empty.
class TF_GridMsg : public QDialog {
    Q_OBJECT
public:
    explicit TF_GridMsg(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void btnOKClick();
};

// Layout/<name>.ini of the program folder.
QString gridLayoutFile(const QString& name);

// Shows TF_GridMsg, then lets the columns be sized freely.
void showGridLayoutTip(Grid& grid);
// Stores the layout (creating Layout/ when missing), says "布局调整成功！", clears
// gridLayoutEditing.
void saveGridLayout(const QString& name, Grid& grid);
// Clears gridLayoutEditing; with a saved layout, columns are sized freely and laid out as saved.
void restoreGridLayout(const QString& name, Grid& grid);
// The lists' "定义列表布局(&B)": the tip first, the save once the tip was confirmed.
void defineGridLayout(const QString& name, Grid& grid);

} // namespace tarv::ui
