#pragma once
// Paper, orientation and margins of a template page.
#include "platform/report/Template.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;

namespace report {

class PageSetupDialog : public QDialog {
    Q_OBJECT
public:
    PageSetupDialog(const Page &page, QWidget *parent = nullptr);
    // The page with the chosen paper, orientation and margins (bands kept).
    Page result() const;

private:
    void paperChanged();
    Page m_page;
    QComboBox *m_paper;
    QDoubleSpinBox *m_width, *m_height, *m_left, *m_top, *m_right, *m_bottom;
    QRadioButton *m_portrait, *m_landscape;
};

} // namespace report
