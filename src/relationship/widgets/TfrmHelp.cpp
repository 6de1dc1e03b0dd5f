/*
 * Builds a fixed-size help dialog with three parts: a picture at the top, the bold explanation
 * below it, and an OK button that accepts the dialog. figura() paints the picture at run time from
 * a local table of rows, with no image file. texto() supplies the message, whose carriage returns
 * the constructor turns into line breaks before showing it.
 */
#include "relationship/widgets/TfrmHelp.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

TfrmHelp::TfrmHelp(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmHelp"));
  setWindowTitle(QStringLiteral("Ajuda"));
  auto* layout = new QVBoxLayout(this);
  auto* imagem = new QLabel(this);
  imagem->setPixmap(figura());
  imagem->setAlignment(Qt::AlignCenter);
  layout->addWidget(imagem);
  // texto() separates its lines with '\r', but QLabel breaks lines only on '\n', so each '\r' is
  // replaced in a copy before the text is shown.
  auto* explicacao = new QLabel(QString(texto()).replace(u'\r', u'\n'), this);
  explicacao->setObjectName(QStringLiteral("lblTexto"));
  QFont fonte = explicacao->font();
  fonte.setBold(true);
  explicacao->setFont(fonte);
  layout->addWidget(explicacao);
  auto* ok = new QPushButton(QStringLiteral("&OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(ok, 0, Qt::AlignRight);
  // The dialog is fixed at its layout's preferred size, so resizing can never stretch or cut the
  // picture or the text.
  setFixedSize(sizeHint());
}

QString TfrmHelp::texto() {
  return QStringLiteral(
      "Relacione a ficha de despesa da subfunção do tipo 36X de acordo com a sua área \rdentro do SIOPE.\r\rOBS: "
      "Caso a ficha não seja relacionada, ela será unificada dentro do campo principal, \rna figura acima, por "
      "exemplo, ficará dentro do campo \rENSINO FUNDAMENTAL - EXCETO FUNDEB.");
}

QPixmap TfrmHelp::figura() {
  struct Linha {
    const char* texto;
    int nivel;       // 0 area, 1 field
    bool principal;  // the area's main field
  };
  const Linha linhas[] = {
      {"DESPESAS PRÓPRIAS CUSTEADAS COM IMPOSTOS E TRANSFERÊNCIAS", 0, false},
      {"ENSINO FUNDAMENTAL - EXCETO FUNDEB", 1, true},
      {"Educação de Jovens e Adultos", 1, false},
      {"Educação Especial", 1, false},
      {"EDUCAÇÃO INFANTIL - EXCETO FUNDEB", 1, false},
      {"Creche", 1, false},
      {"Pré-Escola", 1, false},
      {"DESPESAS COM FUNDEB", 0, false},
      {"ENSINO FUNDAMENTAL - FUNDEB", 1, true},
      {"Educação de Jovens e Adultos", 1, false},
  };
  // The height is 26 pixels per row plus 12 of margin: with the ten rows this is 26*10+12 = 272.
  // The width stays at 560.
  const int largura = 560, altura = 26 * static_cast<int>(std::size(linhas)) + 12;
  QPixmap pixmap(largura, altura);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  int y = 6;
  for (const Linha& l : linhas) {
    // Areas (level 0) start at x 6 and are 560-12 = 548 wide. Fields are indented to x 30 and are
    // 560-36 = 524 wide. Both therefore end at the same right edge, 554.
    const QRect caixa(l.nivel == 0 ? 6 : 30, y, largura - (l.nivel == 0 ? 12 : 36), 22);
    const QColor fundo = l.nivel == 0 ? QColor(51, 98, 115) : (l.principal ? QColor(255, 177, 100) : QColor(239, 239, 230));
    p.setPen(QColor(120, 120, 120));
    p.setBrush(fundo);
    p.drawRect(caixa);
    QFont fonte = p.font();
    // Area titles and the main fields are bold, and the other fields are plain, so the highlighted
    // field stands out even apart from its fill.
    fonte.setBold(l.nivel == 0 || l.principal);
    p.setFont(fonte);
    p.setPen(l.nivel == 0 ? Qt::white : Qt::black);
    // The text sits 8 pixels inside each side of its box, centred vertically. A main field also
    // gets its marker right-aligned within the same inset.
    p.drawText(caixa.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(l.texto));
    if (l.principal) {
      p.drawText(caixa.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("◄ campo principal"));
    }
    // Boxes are 22 pixels tall but step by 26, which leaves 4 pixels between rows. The first row
    // starts at y 6.
    y += 26;
  }
  return pixmap;
}
