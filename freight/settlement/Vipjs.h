#pragma once
// The freight settlement list "运费结算(托运单结算)": the waybills whose
// freight was not paid when the goods were taken in, narrowed by customer,
// destination and a search text, moved from the candidates on the left to
// the chosen waybills on the right and handed to the posting dialog.
#include "freight/settlement/VipjsOps.h"
#include "platform/ui/Dialog.h"

#include <QList>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
namespace ui { class ListGrid; }

class TFrm_vipjs : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_vipjs(QWidget *parent = nullptr);

    // The customer box; customerTag holds the chosen member's id (0 = none)
    // and RzLabel4 (hidden) its vipno.
    QLineEdit *RzButtonEdit1 = nullptr;
    QToolButton *RzButtonEdit1Btn = nullptr;
    qint64 customerTag = 0;
    QLabel *RzLabel4 = nullptr;
    ui::ListGrid *DBGridEh2 = nullptr;        // member drop-down under the customer box
    QLineEdit *RzEdit1 = nullptr;             // 托运单号: search text
    QToolButton *RzEdit1Btn = nullptr;
    QComboBox *RzComboBox2 = nullptr;         // 到货网点
    ui::ListGrid *DBGridEh1 = nullptr;        // candidates
    ui::ListGrid *DBGridEh3 = nullptr;        // chosen waybills
    QList<qint64> ListBox1;                   // ids of the chosen waybills, in the order chosen
    QPushButton *RzBitBtn4 = nullptr;         // 全选
    QPushButton *RzBitBtn3 = nullptr;         // 全删
    QPushButton *RzBitBtn2 = nullptr;         // 结算
    QPushButton *RzBitBtn1 = nullptr;         // 关闭
    QMenu *PopupMenu1 = nullptr;              // candidates
    QMenu *PopupMenu2 = nullptr;              // chosen waybills
    QMenu *N3 = nullptr, *N4 = nullptr;       // 相关操作, 相关单据 (candidates)
    QMenu *N13 = nullptr, *N14 = nullptr;     // 托运单操作, 托运单查询 (chosen)

    // Rebuilds both lists from the filters and the chosen ids.
    void RzComboBox2Change();
    void RefreshChosenList();
    void AddCurrent();        // 添加 / double-click on the candidates
    void AddAll();            // 全选 / 全部添加
    void RemoveCurrent();     // 删除 / double-click on the chosen waybills
    void RemoveAll();         // 全删 / 全部删除
    void RzBitBtn2Click();    // 结算
    void PickCustomer();      // the customer box's find button
    void PickWaybillNumber(); // the search text's find button
    void ChooseFromDropDown();   // Enter in the customer box or its drop-down
    void PrintList(ui::ListGrid *grid, int action, const QString &emptyText);
    void ExportList(ui::ListGrid *grid);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void FormShow();
    void showDropDown();
    void hideDropDown();
    void requeryDropDown();
    void enterInFilter(bool fromSearch);
    void customerLeft(QWidget *to);
    void FillWaybillMenus(ui::ListGrid *grid, QMenu *operations, QMenu *queries);
    // The filters as the controls hold them.
    settlement::FreightCandidateFilter currentFilter() const;
    settlement::FreightCandidateFilter m_shownFilter;     // the filters of the last refresh
    QList<qint64> m_chosenShown;              // the chosen waybills as last shown, in list order
    QWidget *RzPanel1 = nullptr, *RzPanel2 = nullptr, *RzPanel3 = nullptr, *RzPanel4 = nullptr;
    QSplitter *m_splitter = nullptr;
};

// The navigation entry "运费结算" and the centre picture's area of that name.
void OpenFreightSettlement(QWidget *parent);
