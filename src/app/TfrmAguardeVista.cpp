/*
 * Builds the wait window and ties the wait cursor to whether it is visible. Showing it sets the
 * application's override cursor once, and hiding or destroying it restores the cursor; cursor_
 * records whether this window holds one. The last window constructed is reachable through
 * frmAguardeVista() until it is destroyed. A caller sets the text through mostra, and may drive
 * the progress bar by setting Tag to 99 and giving the bar a maximum above 1 before it shows.
 */
#include "app/TfrmAguardeVista.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "app/TDMImg.h"

namespace {
TfrmAguardeVista* g_aguarde = nullptr;
}

TfrmAguardeVista::TfrmAguardeVista(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmAguardeVista"));
  setFixedSize(400, 100);
  setAutoFillBackground(true);
  QPalette p = palette();
  p.setColor(QPalette::Window, QColor(192, 220, 192));  // money green
  p.setColor(QPalette::WindowText, Qt::black);
  setPalette(p);

  auto* figura = new QLabel(this);
  figura->setPixmap(TDMImg::ampulheta().pixmap(48, 48));
  figura->setFixedWidth(64);
  figura->setAlignment(Qt::AlignCenter);

  lblCaption = new QLabel(QStringLiteral("Aguarde..."), this);
  lblCaption->setObjectName(QStringLiteral("lblCaption"));
  QFont negrito = lblCaption->font();
  negrito.setBold(true);
  negrito.setPointSizeF(negrito.pointSizeF() * 1.3);
  lblCaption->setFont(negrito);
  Lmens1 = new QLabel(this);
  Lmens1->setObjectName(QStringLiteral("Lmens1"));
  Lmens1->setWordWrap(true);
  Progress = new QProgressBar(this);
  Progress->setObjectName(QStringLiteral("Progress"));
  // A maximum of 1 keeps the bar hidden by showEvent until a caller raises the maximum.
  Progress->setMaximum(1);
  Progress->setTextVisible(true);

  auto* textos = new QVBoxLayout;
  textos->addWidget(lblCaption);
  textos->addWidget(Lmens1);
  textos->addWidget(Progress);
  textos->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 10, 12, 8);
  layout->addWidget(figura);
  layout->addLayout(textos, 1);

  // Centred on the primary screen once, at construction. With no screen the window keeps the
  // position Qt gives it.
  if (const QScreen* tela = QGuiApplication::primaryScreen())
    move(tela->geometry().center() - QPoint(width() / 2, height() / 2));
  g_aguarde = this;
}

TfrmAguardeVista::~TfrmAguardeVista() {
  // Restores the cursor when a window still showing is destroyed, since no hideEvent may follow.
  if (cursor_) QApplication::restoreOverrideCursor();
  if (g_aguarde == this) g_aguarde = nullptr;
}

TfrmAguardeVista* TfrmAguardeVista::frmAguardeVista() { return g_aguarde; }

void TfrmAguardeVista::mostra(const QString& linha) {
  Lmens1->setText(linha);
  show();
  raise();
  // Lets the window paint before the caller's long work holds up the event loop.
  QCoreApplication::processEvents();
}

void TfrmAguardeVista::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Each setOverrideCursor needs its own restore. The flag keeps a second show without a hide from
  // stacking a second cursor that hideEvent would never remove.
  if (!cursor_) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    cursor_ = true;
  }
  if (Tag == 99) {
    Progress->setVisible(Progress->maximum() > 1);
    lblCaption->setText(QStringLiteral("Aguarde..."));
  } else {
    // With any Tag but 99 the bar stays hidden, whatever its maximum.
    Progress->setVisible(false);
  }
  QCoreApplication::processEvents();
}

void TfrmAguardeVista::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (cursor_) {
    QApplication::restoreOverrideCursor();
    cursor_ = false;
  }
}
