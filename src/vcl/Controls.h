#pragma once

#include <QKeyEvent>

// On the classic desktop an Alt chord that no control owns beeps instead of typing its letter;
// text controls use this to refuse such chords.
inline bool isUnownedAltChord(const QKeyEvent *event)
{
    const auto mods = event->modifiers();
    return (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !event->text().isEmpty();
}
