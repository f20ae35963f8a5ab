#pragma once

#include "Program.h"
#include "vcl/ComCtrls.h"
#include "vcl/Spin.h"
#include "vcl/StdCtrls.h"

#include <QMap>

// The value of every control of both windows, by window and component name, so that a check can
// tell exactly which controls an input changed.
inline QMap<QString, QString> controlValues()
{
    QMap<QString, QString> values;
    for (TForm *form : {static_cast<TForm *>(Form1), static_cast<TForm *>(Form2)}) {
        if (!form)
            continue;
        for (QWidget *w : components(form)) {
            QString value;
            if (auto *memo = qobject_cast<TMemo *>(w))
                value = memo->toPlainText();
            else if (auto *edit = qobject_cast<TEdit *>(w))
                value = edit->text();
            else if (auto *combo = qobject_cast<TComboBox *>(w))
                value = QStringLiteral("%1 [%2]").arg(combo->currentText()).arg(combo->currentIndex());
            else if (auto *spin = qobject_cast<TSpinEdit *>(w))
                value = QStringLiteral("%1 [%2]").arg(spin->text()).arg(spin->value());
            else if (auto *pages = qobject_cast<TPageControl *>(w))
                value = QString::number(pages->currentIndex());
            else
                continue;
            values.insert(form->objectName() + QLatin1Char('.') + w->objectName(), value);
        }
    }
    return values;
}

// The names of the controls whose values differ between two snapshots.
inline QStringList changedControls(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) != it.value())
            changed.append(it.key());
    }
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            changed.append(it.key());
    }
    return changed;
}
