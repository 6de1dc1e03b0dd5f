/*
 * Paints input controls light green while they have focus, through one event filter installed on
 * the whole application. On FocusIn the filter stores the control's palette, and whether it had
 * one of its own, keyed by the widget pointer. On FocusOut it puts that palette back and drops the
 * entry. A connection to destroyed removes the entry of a control deleted while focused, so a
 * reused pointer never finds stale data.
 */
#include "app/CorDoFoco.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

const QColor CorDoFoco::kVerde(192, 220, 192);

CorDoFoco::CorDoFoco(QObject* parent) : QObject(parent) {}

void CorDoFoco::instala() { qApp->installEventFilter(this); }

bool CorDoFoco::colore(const QWidget* w) {
  // A tag of 99 opts a control out, and a missing property converts to 0.
  if (!w || w->property("tag").toInt() == 99) return false;
  if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
    // The edit of a combo box or spin box is coloured through its owner.
    if (qobject_cast<const QComboBox*>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
      return false;
    return !edit->isReadOnly();
  }
  if (qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w)) return true;
  if (const auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
  if (const auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
  return false;
}

bool CorDoFoco::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type tipo = event->type();
  if (tipo != QEvent::FocusIn && tipo != QEvent::FocusOut) return false;
  auto* w = qobject_cast<QWidget*>(watched);
  if (!w || !colore(w)) return false;
  if (tipo == QEvent::FocusIn) {
    // Only the first FocusIn stores the palette, so a repeated FocusIn cannot save the green one
    // as the original.
    if (!guardados_.contains(w)) {
      Guardado g{w, w->palette(), w->testAttribute(Qt::WA_SetPalette), {}};
      g.conexao = connect(w, &QObject::destroyed, this, [this, w] { guardados_.remove(w); });
      guardados_.insert(w, g);
    }
    QPalette p = w->palette();
    p.setColor(QPalette::Base, kVerde);
    w->setPalette(p);
  } else {
    const auto it = guardados_.find(w);
    if (it != guardados_.end()) {
      if (it->propria) w->setPalette(it->paleta);
      else w->setPalette(QPalette());  // back to the inherited colours
      if (!it->propria) w->setAttribute(Qt::WA_SetPalette, false);
      disconnect(it->conexao);
      guardados_.erase(it);
    }
  }
  // Always false, so the focus events still reach the control itself.
  return false;
}
