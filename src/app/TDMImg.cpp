/*
 * Draws every picture the program shows with QPainter at run time: the flags and the gear of the
 * status list, the banner and the button icons. Each icon comes from a function of the pixel size
 * that is called once for each of five sizes, so every size is drawn sharp instead of scaled. The
 * drawings are laid out on a 16- or 32-unit grid and multiplied by a factor s. The constructor
 * makes the object the one img() returns, and the destructor clears that only while it is still
 * this object. The drawing methods are static and need no instance.
 */
#include "app/TDMImg.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <functional>

namespace {

// The object img() returns. The most recently constructed TDMImg replaces any earlier one.
TDMImg* g_img = nullptr;

QPixmap tela(int tamanho) {
  QPixmap p(tamanho, tamanho);
  // Starts transparent, so only the drawn shapes cover what lies behind the icon.
  p.fill(Qt::transparent);
  return p;
}

QPixmap bandeira(const QColor& cor, int tamanho) {
  QPixmap p = tela(tamanho);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  // One unit of the 16-unit grid. At 32 pixels s is 2, so the pole runs from y 3 to y 30.
  const qreal s = tamanho / 16.0;
  g.setPen(QPen(QColor(70, 70, 70), 1.2 * s));
  g.drawLine(QPointF(3 * s, 1.5 * s), QPointF(3 * s, 15 * s));
  QPainterPath pano;
  pano.moveTo(3.5 * s, 2 * s);
  // The bottom edge is the same wave as the top, moved 7 units down and traced backwards. This
  // keeps both edges of the cloth parallel as it waves.
  pano.cubicTo(7 * s, 0.5 * s, 9 * s, 3.5 * s, 14 * s, 2 * s);
  pano.lineTo(14 * s, 9 * s);
  pano.cubicTo(9 * s, 10.5 * s, 7 * s, 7.5 * s, 3.5 * s, 9 * s);
  pano.closeSubpath();
  g.setPen(QPen(cor.darker(160), 0.8 * s));
  g.setBrush(cor);
  g.drawPath(pano);
  return p;
}

QPixmap engrenagem(int tamanho) {
  QPixmap p = tela(tamanho);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  const QPointF c(tamanho / 2.0, tamanho / 2.0);
  const qreal externo = tamanho * 0.46, interno = tamanho * 0.34;
  QPainterPath roda;
  const int dentes = 8;
  // Sixteen steps of 22.5 degrees each. Even steps draw a chord on the outer radius (a tooth top)
  // and odd steps one on the inner radius (a gap). Each lineTo(p0) jumps radially between the two
  // radii at the same angle, which draws the tooth flanks.
  for (int i = 0; i < dentes * 2; ++i) {
    const qreal a0 = (i * M_PI) / dentes, a1 = ((i + 1) * M_PI) / dentes;
    const qreal r = (i % 2 == 0) ? externo : interno;
    const QPointF p0 = c + QPointF(r * qCos(a0), r * qSin(a0));
    const QPointF p1 = c + QPointF(r * qCos(a1), r * qSin(a1));
    if (i == 0) roda.moveTo(p0);
    else roda.lineTo(p0);
    roda.lineTo(p1);
  }
  roda.closeSubpath();
  // Under OddEvenFill this circle, lying inside the wheel, is left unfilled and shows as a hole.
  roda.addEllipse(c, tamanho * 0.13, tamanho * 0.13);
  roda.setFillRule(Qt::OddEvenFill);
  g.setPen(QPen(QColor(60, 60, 60), tamanho / 24.0));
  g.setBrush(QColor(150, 150, 160));
  g.drawPath(roda);
  return p;
}

QIcon variosTamanhos(const std::function<QPixmap(int)>& desenha) {
  QIcon icon;
  // QIcon keeps one pixmap per size and picks the closest one for the size requested.
  for (int t : {16, 24, 26, 32, 48}) icon.addPixmap(desenha(t));
  return icon;
}

}  // namespace

TDMImg::TDMImg() { g_img = this; }
TDMImg::~TDMImg() {
  if (g_img == this) g_img = nullptr;
}
TDMImg* TDMImg::img() { return g_img; }

QIcon TDMImg::estado(int indice) {
  switch (indice) {
    case 0: return variosTamanhos([](int t) { return bandeira(QColor(215, 40, 40), t); });
    case 1: return variosTamanhos([](int t) { return bandeira(QColor(40, 170, 60), t); });
    // The gear needs no colour, so its function is passed in directly.
    case 2: return variosTamanhos(engrenagem);
    case 3: return variosTamanhos([](int t) { return bandeira(QColor(250, 250, 250), t); });
    // Any other index gives a null icon, so the row or legend shows no picture.
    default: return {};
  }
}

QPixmap TDMImg::banner(const QSize& tamanho) {
  QPixmap p(tamanho);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  QLinearGradient fundo(0, 0, tamanho.width(), 0);
  fundo.setColorAt(0, QColor(0, 70, 80));
  fundo.setColorAt(0.55, QColor(0, 40, 48));
  fundo.setColorAt(1, Qt::black);
  // The gradient covers the whole pixmap. The pixmap is never cleared to transparent because
  // nothing of its first contents stays visible.
  g.fillRect(p.rect(), fundo);

  // A stack of pages with a grid, standing for the worksheet the program fills.
  const int h = tamanho.height();
  // Pages are drawn from back (i = 2) to front (i = 0), each back page offset 5 right and 4 down,
  // so the lighter front page with the grid covers the others. At the default height of 71 a page
  // is about 44 by 49 pixels.
  for (int i = 2; i >= 0; --i) {
    const QRectF folha(14 + i * 5, 8 + i * 4, h * 0.62, h - 22);
    g.setPen(QPen(QColor(0, 60, 70), 1));
    g.setBrush(i == 0 ? QColor(245, 250, 250) : QColor(200, 225, 228));
    g.drawRect(folha);
    if (i == 0) {
      g.setPen(QPen(QColor(0, 128, 128), 1));
      // Four horizontal lines cut the front page into five rows, and the single vertical line
      // splits it into two columns.
      for (int l = 1; l < 5; ++l) {
        const qreal y = folha.top() + l * folha.height() / 5;
        g.drawLine(QPointF(folha.left() + 3, y), QPointF(folha.right() - 3, y));
      }
      g.drawLine(QPointF(folha.center().x(), folha.top() + 3), QPointF(folha.center().x(), folha.bottom() - 3));
    }
  }

  QFont titulo(QStringLiteral("Sans Serif"));
  titulo.setPixelSize(qRound(h * 0.42));
  titulo.setBold(true);
  g.setFont(titulo);
  g.setPen(Qt::white);
  // The text starts 24 pixels right of the front page. At height 71 this is 14 + 44 + 24 = 82.
  const int x = 14 + qRound(h * 0.62) + 24;
  // The title sits at the bottom of a box that is 58% of the height tall. The subtitle starts at
  // 60%, so at 71 pixels the 30-pixel title ends just above the 13-pixel subtitle that begins at y
  // 43.
  g.drawText(QRect(x, 4, tamanho.width() - x, qRound(h * 0.58)), Qt::AlignLeft | Qt::AlignBottom,
             QStringLiteral("SIOPE"));
  QFont sub = titulo;
  sub.setBold(false);
  sub.setPixelSize(qRound(h * 0.19));
  g.setFont(sub);
  g.setPen(QColor(150, 220, 215));
  g.drawText(QRect(x + 2, qRound(h * 0.6), tamanho.width() - x, qRound(h * 0.35)), Qt::AlignLeft | Qt::AlignTop,
             QStringLiteral("Gerador de Arquivos  ·  Orçamentos Públicos em Educação"));
  return p;
}

QIcon TDMImg::sair() {
  return variosTamanhos([](int t) {
    QPixmap p = tela(t);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const qreal s = t / 32.0;
    g.setPen(QPen(QColor(230, 230, 230), 2 * s));
    g.setBrush(QColor(120, 80, 40));
    g.drawRect(QRectF(5 * s, 3 * s, 14 * s, 26 * s));  // the door
    g.setBrush(QColor(230, 230, 230));
    g.drawEllipse(QPointF(16 * s, 16 * s), 1.3 * s, 1.3 * s);
    g.setPen(QPen(QColor(240, 70, 60), 3 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.drawLine(QPointF(17 * s, 16 * s), QPointF(29 * s, 16 * s));  // the arrow out
    g.drawLine(QPointF(24 * s, 11 * s), QPointF(29 * s, 16 * s));
    g.drawLine(QPointF(24 * s, 21 * s), QPointF(29 * s, 16 * s));
    return p;
  });
}

QIcon TDMImg::gerar() {
  return variosTamanhos([](int t) {
    QPixmap p = tela(t);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const qreal s = t / 32.0;
    QPainterPath folha;
    folha.moveTo(6 * s, 2 * s);
    folha.lineTo(20 * s, 2 * s);
    // The cut from (20,2) to (26,8) makes the folded corner of the sheet.
    folha.lineTo(26 * s, 8 * s);
    folha.lineTo(26 * s, 30 * s);
    folha.lineTo(6 * s, 30 * s);
    folha.closeSubpath();
    g.setPen(QPen(QColor(40, 40, 40), 1.2 * s));
    g.setBrush(Qt::white);
    g.drawPath(folha);
    g.setPen(QPen(QColor(0, 128, 96), 1.6 * s));
    for (int l = 0; l < 5; ++l) g.drawLine(QPointF(9 * s, (11 + 4 * l) * s), QPointF(23 * s, (11 + 4 * l) * s));
    QFont f;
    // At 16 pixels 7 * s is 3.5, which rounds to 4. The floor of 6 keeps the "CSV" label readable
    // at the small sizes.
    f.setPixelSize(qMax(6, qRound(7 * s)));
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(0, 100, 0));
    g.drawText(QRectF(7 * s, 2 * s, 13 * s, 8 * s), Qt::AlignCenter, QStringLiteral("CSV"));
    return p;
  });
}

QIcon TDMImg::pasta() {
  return variosTamanhos([](int t) {
    QPixmap p = tela(t);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const qreal s = t / 16.0;
    g.setPen(QPen(QColor(150, 110, 20), 0.8 * s));
    g.setBrush(QColor(240, 200, 80));
    QPainterPath pasta;
    pasta.moveTo(1 * s, 3 * s);
    pasta.lineTo(6 * s, 3 * s);
    pasta.lineTo(7.5 * s, 5 * s);
    pasta.lineTo(15 * s, 5 * s);
    pasta.lineTo(15 * s, 14 * s);
    pasta.lineTo(1 * s, 14 * s);
    pasta.closeSubpath();
    g.drawPath(pasta);
    return p;
  });
}

QIcon TDMImg::lupa() {
  return variosTamanhos([](int t) {
    QPixmap p = tela(t);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const qreal s = t / 16.0;
    g.setPen(QPen(QColor(60, 60, 60), 1.6 * s));
    g.setBrush(QColor(200, 230, 250));
    g.drawEllipse(QPointF(6.5 * s, 6.5 * s), 4.5 * s, 4.5 * s);
    g.setPen(QPen(QColor(90, 60, 30), 2.4 * s, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(10 * s, 10 * s), QPointF(14.5 * s, 14.5 * s));
    return p;
  });
}

QIcon TDMImg::ampulheta() {
  return variosTamanhos([](int t) {
    QPixmap p = tela(t);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const qreal s = t / 32.0;
    g.setPen(QPen(QColor(90, 60, 20), 2 * s));
    g.drawLine(QPointF(7 * s, 3 * s), QPointF(25 * s, 3 * s));
    g.drawLine(QPointF(7 * s, 29 * s), QPointF(25 * s, 29 * s));
    QPainterPath vidro;
    vidro.moveTo(9 * s, 4 * s);
    vidro.lineTo(23 * s, 4 * s);
    vidro.lineTo(17 * s, 16 * s);
    // The glass is two triangles that meet at a waist only 2 units wide, from x 15 to 17, at
    // mid-height.
    vidro.lineTo(23 * s, 28 * s);
    vidro.lineTo(9 * s, 28 * s);
    vidro.lineTo(15 * s, 16 * s);
    vidro.closeSubpath();
    g.setPen(QPen(QColor(60, 60, 60), 1.2 * s));
    g.setBrush(QColor(235, 245, 250));
    g.drawPath(vidro);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(220, 170, 60));
    QPainterPath areia;
    // The sand is a heap in the lower bulb, with its base at y 27 and its tip at y 21, below the
    // waist.
    areia.moveTo(12 * s, 27 * s);
    areia.lineTo(20 * s, 27 * s);
    areia.lineTo(16 * s, 21 * s);
    areia.closeSubpath();
    g.drawPath(areia);
    return p;
  });
}
