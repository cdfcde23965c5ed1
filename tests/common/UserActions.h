#pragma once
// What a user does to a list in the GUI tests: reads its entries, picks one
// (which raises the list's activated signal as a click would).

#include <QComboBox>
#include <QStringList>

namespace vl::test {

inline QStringList itemsOf(const QComboBox *box)
{
    QStringList l;
    for (int i = 0; i < box->count(); ++i) l << box->itemText(i);
    return l;
}

// false when the list has no such entry, or the user could not reach it.
inline bool choose(QComboBox *box, const QString &text)
{
    const int i = box->findText(text);
    if (i < 0 || !box->isEnabled()) return false;
    box->setCurrentIndex(i);
    emit box->activated(i);
    return true;
}

} // namespace vl::test
