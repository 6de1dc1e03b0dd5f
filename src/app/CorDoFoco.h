#pragma once
#include <QColor>
#include <QHash>
#include <QObject>
#include <QPalette>
#include <QPointer>

class QWidget;

// Paints the input control that has the focus light green (money green) and gives it back its own
// colours when it loses the focus. Controls whose "tag" property is 99 are left alone.
class CorDoFoco : public QObject {
  Q_OBJECT
 public:
  static const QColor kVerde;

  explicit CorDoFoco(QObject* parent = nullptr);
  // Watches every widget of the application.
  void instala();

  static bool colore(const QWidget* w);  // whether this control takes the colour

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Guardado {
    QPointer<QWidget> widget;
    QPalette paleta;
    bool propria = false;  // the control had a palette of its own
    QMetaObject::Connection conexao;
  };
  QHash<QWidget*, Guardado> guardados_;
};
