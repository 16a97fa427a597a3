#pragma once
// The ten quick-code goods names or packing names of "dezu.ini": maintenance
// and picking of one slot.
#include "platform/ui/Dialog.h"

#include <QStringList>

class QLineEdit;
class QPushButton;

// Writes all ten names (trimmed, empty ones too) into section "hwname"
// (goods, kind 0) or "bzname" (packing, any other kind) of AppDir/dezu.ini.
bool SaveQuickCodeNames(int kind, const QStringList &names, QString *error = nullptr);

class TFrm_hwmng : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_hwmng(QWidget *parent = nullptr);

    // RBBtn_close's Tag: 0 = goods names, any other value = packing names.
    void setCloseTag(int tag) { m_closeTag = tag; }
    int closeTag() const { return m_closeTag; }
    // RzBitBtn1's Tag: 100 = maintenance, 60 = pick mode; after closing the
    // picked slot 0..9, or unchanged.
    void setPickTag(int tag) { m_pickTag = tag; }
    int pickTag() const { return m_pickTag; }

    // The text of a slot's edit box (read by the opener after a pick).
    QString slotText(int slot) const;
    QLineEdit *slotEdit(int slot) const { return m_edits[slot]; }

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void FormShow();
    void RzBitBtn1Click();
    QString rightName() const;

    int m_closeTag = 0;
    int m_pickTag = 100;
    QLineEdit *m_edits[10] = {};
    QPushButton *m_pick[10] = {};
    QWidget *RP_buttom = nullptr;
    QWidget *RzPanel1 = nullptr;
    QPushButton *RzBitBtn1 = nullptr;
    QPushButton *RBBtn_close = nullptr;
};
