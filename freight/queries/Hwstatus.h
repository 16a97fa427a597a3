#pragma once
// The goods-status form "货物状态查询": waybills found by a fragment of their
// waybill number, goods number or a phone number; for the chosen waybill its
// goods and money details, what the sending and the receiving side still
// owe, its goods-status history and its cash-book rows. History and
// cash-book rows open the document they refer to. It writes nothing.
#include "freight/queries/HwstatusOps.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TypingSearch.h"

#include <QHash>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
namespace ui { class ListGrid; }

class TFrm_hwstatus : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_hwstatus(QWidget *parent = nullptr);

    // The Tag of RzBitBtn1: the waybill to show on opening (0 = an empty
    // search); the first change of the search text resets it to 0.
    qint64 waybillTag = 0;
    ui::TypingSearch *typing = nullptr;   // runs the search when typing pauses
    // The Tag of RzBitBtn2 "处理": the button shows only while it is not 0.
    int processTag = 0;

    QLineEdit *RzEdit1 = nullptr;          // search text
    QToolButton *RzEdit1Btn = nullptr;     // its find button: the waybill search as a picker
    QLabel *RzLabel1 = nullptr;            // hint
    ui::ListGrid *DBGrid1 = nullptr;       // the waybills found
    ui::ListGrid *DBGridEh1 = nullptr;     // history
    ui::ListGrid *DBGridEh2 = nullptr;     // cash book
    QLabel *RzLabel20 = nullptr;           // status line
    QPushButton *RzBitBtn2 = nullptr;      // 处理 (no action)
    QPushButton *RzBitBtn3 = nullptr;      // 隐藏货物状态 / 显示货物状态
    QPushButton *RzBitBtn1 = nullptr;      // 关闭
    QMenu *PopupMenu1 = nullptr;           // the waybill list
    QMenu *N3 = nullptr, *N5 = nullptr;    // 托运单操作, 查询相关单据
    QMenu *PopupMenu2 = nullptr;           // the history
    QAction *N1 = nullptr, *N9 = nullptr;  // 查看相关单据, 导出

    // A detail box by its name (RzEdit2 ... RzEdit35).
    QLineEdit *box(const QString &name) const;
    // Its text colour.
    QColor boxColor(const QString &name) const;

    void RzEdit1Change();    // the search
    void ShowDetails();      // the details, history and cash book of the list's current row
    void ClearDetails();
    void RzBitBtn3Click();   // hide / show the lower grids
    void PickWaybillNumber();   // the find button of the search box
    void OpenHistoryDocument();   // double-click on the history / 查看相关单据
    void OpenCashBookDocument();  // double-click on the cash book
    void N9Click();          // export the history

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void FormShow();
    void apply(const queries::StatusDetails &d);
    void openList(const ui::GridQuery &q);
    void searchEnter();
    void placeButtons();
    QWidget *RzPanel1 = nullptr, *RzPanel2 = nullptr, *RzPanel3 = nullptr, *RzPanel4 = nullptr, *RzPanel5 = nullptr,
            *RzPanel6 = nullptr;
    QSplitter *Splitter1 = nullptr, *Splitter2 = nullptr;
    QHash<QString, QLineEdit *> m_boxes;
    qint64 m_requested = 0;      // the waybill asked for at opening, until its search has run
    bool m_shown = false;
};

// Shows the goods status of one waybill (0: an empty search), modally.
void ShowGoodsStatus(QWidget *parent, qint64 tydid);
// The navigation entry "货物查询".
void OpenGoodsStatus(QWidget *parent);
