#pragma once
// The loading-list query "装车单查询": loading lists by number, vehicle,
// loading branch, destination and loading date; the chosen list opens in the
// loading-list view. Writes nothing.
#include "freight/queries/ZcdcxOps.h"
#include "platform/ui/Dialog.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
namespace ui { class ListGrid; }

class TFrm_zcdcx : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_zcdcx(QWidget *parent = nullptr);

    QLineEdit *RzEdit1 = nullptr;              // 装车单号
    QLineEdit *RzButtonEdit1 = nullptr;        // 使用车辆 (plate number)
    QToolButton *RzButtonEdit1Btn = nullptr;
    qint64 RzButtonEdit1Tag = 0;               // the picked vehicle's id
    QComboBox *RzComboBox1 = nullptr;          // 装车网点
    QComboBox *RzComboBox2 = nullptr;          // 到货网点
    QDateEdit *RzDateTimePicker1 = nullptr;    // 装车时间 from
    QDateEdit *RzDateTimePicker2 = nullptr;    // to
    ui::ListGrid *DBGridEh1 = nullptr;
    QPushButton *RzBitBtn2 = nullptr;          // 查看
    QPushButton *RzBitBtn1 = nullptr;          // 关闭
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr, *N3 = nullptr;      // 查看装车单, 导出...

    queries::LoadingQueryFilter filter() const;
    void RzEdit1Change();                      // runs the query
    void RzBitBtn2Click();                     // 查看
    void RzButtonEdit1ButtonClick();           // the vehicle picker
    void N3Click();                            // 导出...

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FormShow();
    QWidget *RzPanel1 = nullptr, *RzPanel2 = nullptr;
    bool m_showing = false;
};

// The navigation entries and the top bar's "装车查询".
void OpenLoadingQuery(QWidget *parent);
