#pragma once
// The picking dialog "装车": on the left the waybills in stock at the local
// branch that may still be loaded ("库存货物"), on the right the waybills
// chosen for one vehicle ("准备装车"). "装车" hands the chosen waybills and
// the destination to the loading dialog (Hwzcover), which saves the loading
// list. This dialog writes nothing.
#include "freight/intake/HwzcOps.h"
#include "platform/ui/Dialog.h"

#include <QList>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
namespace ui { class ListGrid; }

// Opens the picking dialog modally over parent (the main window's
// "货物装车" and the centre click area).
void OpenLoadingPicker(QWidget *parent);

class TFrm_hwzc : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_hwzc(QWidget *parent = nullptr);

    // --- filters ---
    QLineEdit *RzEdit1;          // 托运单号
    QComboBox *RzComboBox1;      // 收货网点
    QComboBox *RzComboBox2;      // 到货网点
    // --- lists ---
    QGroupBox *RzGroupBox1;      // 库存货物
    QGroupBox *RzGroupBox2;      // 准备装车
    ui::ListGrid *DBGridEh1;     // stock
    ui::ListGrid *DBGridEh2;     // chosen
    QListWidget *ListBox1;       // the chosen ids, hidden
    // --- buttons ---
    QPushButton *RzBitBtn4;      // 全选
    QPushButton *RzBitBtn3;      // 全删
    QPushButton *RzBitBtn2;      // 装车
    QPushButton *RzBitBtn1;      // 关闭
    // --- menus ---
    QMenu *PopupMenu1;           // stock list
    QAction *N3, *N4, *N14, *N1; // 选择, 全选, 打印列表, 设计列表
    QMenu *N11, *N12;            // 托运单操作, 查询相关单据
    QMenu *PopupMenu2;           // chosen list
    QAction *N8, *N9, *N6, *N7;  // 去除, 全部去除, 打印列表, 设计列表
    QMenu *N15, *N16;            // 托运单操作, 查询相关单据

    // The chosen ids in the order chosen.
    QList<qint64> chosenIds() const;

    void RzEdit1Change();        // stock refresh
    void RzComboBox2Change();    // a new destination: the choice is emptied
    void N3Click();              // choose the current stock row
    void RzBitBtn4Click();       // choose every stock row
    void N8Click();              // remove the current chosen row
    void RzBitBtn3Click();       // remove all
    void RzBitBtn2Click();       // open the loading dialog
    void N14Click();             // stock list: preview
    void N1Click();              // stock list: design
    void N6Click();              // chosen list: preview
    void N7Click();              // chosen list: design

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FormShow();
    void RefreshChosenList();
    void RzEdit1KeyPress();      // Enter in a filter: quick choose
    bool destinationChosen();
    void printList(ui::ListGrid *grid, int action);
    void PopupMenu1Popup();
    void PopupMenu2Popup();

    QWidget *RzPanel1;
    QWidget *RzPanel2;
    QWidget *RzPanel3;
    QSplitter *m_splitter;
    bool m_shown = false;
    // The waybills each list showed at its last opening: "全选", "装车" and
    // the list prints take these, never what the database holds later.
    QList<qint64> m_stockListed;
    QList<qint64> m_chosenListed;
};
