#pragma once
// Prepared pages: every object placed on its paper with its final text. The
// preview shows them, printing and the PDF export draw them, and they are
// saved and loaded as a file of our own (XML, "*.frp").
#include "platform/report/Template.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <vector>

namespace report {

struct PreparedPage {
    QSizeF paper{210, 297};         // portrait paper, mm
    bool landscape = false;
    std::vector<ReportObject> objects;   // rects relative to the paper's corner
    QSizeF size() const { return landscape ? paper.transposed() : paper; }
    bool operator==(const PreparedPage &) const = default;
};

struct PreparedReport {
    QString name;
    std::vector<PreparedPage> pages;

    bool isEmpty() const { return pages.empty(); }
    QByteArray toXml() const;
    static bool parse(const QByteArray &xml, PreparedReport *out, QString *error);
    bool saveToFile(const QString &path, QString *error) const;
    bool loadFromFile(const QString &path, QString *error);
    bool operator==(const PreparedReport &) const = default;
};

} // namespace report
