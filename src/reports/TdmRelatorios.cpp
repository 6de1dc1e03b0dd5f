/*
 * Loads stored report layouts from the database into a report before printing, and opens the
 * layout manager window. CarregarLayoutPadrao and CarregarLayout both build an ArmazemLayouts over
 * the connection, the form and the report's name. Each checks a layout with faltasNoLayout before
 * carregaLayout applies it, then calls carimba to stamp the page footer. Choosing among several
 * defaults and running the manager go through ui::port windows requested by name, whose answers
 * come back as value maps. The footer stamp is added only when the DATAHORAREL setting reads "S".
 */
#include "reports/TdmRelatorios.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QVariant>

#include "data/Funcoes.h"
#include "data/Tdm.h"
#include "platform/reportengine/Template.h"
#include "platform/core/Outcomes.h"
#include "platform/ui/UserInterface.h"
#include "reports/ArmazemLayouts.h"
#include "reports/GerenciadorLayout.h"
#include "reports/LayoutCompativel.h"

namespace relatorios {

TdmRelatorios::TdmRelatorios(Tdm& dm) : dm_(dm) {}

// The check runs before the load, so a layout that lacks what the report needs, or that raises
// TemplateError, leaves the report as it was. The user is warned with the layout's name, and false
// is returned.
bool TdmRelatorios::aplica(report::Report& relatorio, const QByteArray& layout, const QString& nome) {
  const QString original = QStringLiteral("; o relatório sai com o layout original.");
  try {
    // The list holds what the report needs and the layout lacks; a non-empty list refuses the
    // layout without touching the report.
    const QStringList faltas = faltasNoLayout(relatorio, layout);
    if (!faltas.isEmpty()) {
      ui::showMessage(QStringLiteral("O layout \"%1\" guardado no banco de dados não serve para este relatório e não "
                                     "será usado").arg(nome) +
                          original + QStringLiteral("\nFalta: ") + listaFaltas(faltas),
                      QStringLiteral("Atenção"), ui::Icon::Warning);
      return false;
    }
    carregaLayout(relatorio, layout);
    return true;
  } catch (const report::TemplateError& e) {
    ui::showMessage(QStringLiteral("O layout \"%1\" guardado no banco de dados não pôde ser lido e não será usado")
                            .arg(nome) +
                        original + QStringLiteral("\n") + e.message(),
                    QStringLiteral("Atenção"), ui::Icon::Warning);
    return false;
  }
}

QString TdmRelatorios::CarregarLayoutPadrao(const QString& formulario, report::Report& relatorio) {
  // The store is keyed by connection, form and report name, so only this report's rows are seen.
  ArmazemLayouts armazem(dm_.Conexao(), formulario, relatorio.name);
  const QString script = armazem.numeroScript();
  const QList<LinhaLayout> padroes = armazem.padroes();
  QString carregado;
  // A single default is applied directly, and its name is returned only when aplica accepted it.
  if (padroes.size() == 1) {
    if (aplica(relatorio, armazem.layoutDe(padroes.first().codigo), padroes.first().nome))
      carregado = padroes.first().nome;
  } else if (padroes.size() > 1) {
    // Both lists are built in the order of padroes, so a line index from the chooser indexes
    // padroes directly.
    QStringList nomes, datas;
    for (const LinhaLayout& l : padroes) {
      nomes << l.nome;
      datas << ArmazemLayouts::textoDataHora(l.modificado);
    }
    const ui::WindowResult escolha = ui::port().openWindow(
        {QStringLiteral("TFRelatorioImp"), {{QStringLiteral("nomes"), nomes}, {QStringLiteral("datas"), datas}}});
    // The line picked (two defaults may share a name in an older database), else the name.
    int i = -1;
    if (escolha.confirmed) {
      bool numero = false;
      // LINHA is used only when it converts to an int within 0..size-1; otherwise NOME is looked
      // up, and indexOf finds the first line of that name. With 3 defaults, a LINHA of 5 falls
      // back to the name, and a name not in the list gives -1.
      const int linha = escolha.values.value(QStringLiteral("LINHA")).toInt(&numero);
      i = numero && linha >= 0 && linha < padroes.size()
              ? linha
              : int(nomes.indexOf(escolha.values.value(QStringLiteral("NOME")).toString()));
    }
    // A cancelled chooser or an unmatched pick aborts the print, and carimba is not reached.
    if (i < 0) {
      ui::showMessage(QStringLiteral("Selecione um layout deseja usar para imprimir!"), QStringLiteral("Atenção"),
                      ui::Icon::Information);
      throw OperationAborted();
    }
    if (aplica(relatorio, armazem.layoutDe(padroes[i].codigo), padroes[i].nome)) carregado = padroes[i].nome;
  } else {
    // With no default row, templateFileName is cleared and the report keeps the layout it holds.
    relatorio.templateFileName.clear();
  }
  // The stamp is applied in every case that does not abort, even when aplica refused the layout.
  carimba(relatorio, script);
  return carregado;
}

void TdmRelatorios::CarregarLayout(const QString& formulario, report::Report& relatorio, const QString& nome) {
  ArmazemLayouts armazem(dm_.Conexao(), formulario, relatorio.name);
  // carrega reads the report's rows before comNome searches them by name.
  armazem.carrega();
  const QList<LinhaLayout> achadas = armazem.comNome(nome);
  if (achadas.isEmpty()) throw AppError(QStringLiteral("Layout \"%1\" não encontrado para este relatório.").arg(nome));
  // A repeated name cannot tell rows apart, so it is refused rather than taking one at random.
  if (achadas.size() > 1)
    throw AppError(QStringLiteral("Há %1 layouts com o nome \"%2\" neste relatório; dê a cada um um nome próprio "
                                  "(gerenciador de layouts, \"Renomear\") para escolher um deles.")
                       .arg(achadas.size())
                       .arg(nome));
  // Selecting the row makes layoutAtual return that row's bytes.
  armazem.seleciona(achadas.first().codigo);
  const QByteArray layout = armazem.layoutAtual();
  // An invalid one raises TemplateError, one that does not fit AppError; the report is unchanged.
  const QStringList faltas = faltasNoLayout(relatorio, layout);
  if (!faltas.isEmpty())
    throw AppError(QStringLiteral("O layout \"%1\" não serve para este relatório; falta: %2.").arg(nome, listaFaltas(faltas)));
  carregaLayout(relatorio, layout);
  carimba(relatorio, armazem.numeroScript());
}

void TdmRelatorios::carimba(report::Report& relatorio, const QString& script) {
  // Trimmed, so a padded "S " still turns the stamp on; any other value skips it.
  if (dm_.municipality(QStringLiteral("DATAHORAREL")).toString().trimmed() != QLatin1String("S")) return;
  // completeBaseName drops only the last suffix, so "Relat.bin.exe" gives "relat.bin".
  const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower();
  carimbaRodape(relatorio, programa, funcoes::VersaoPrograma(), script, Tdm::GET_USUARIO(),
                QDateTime::currentDateTime());
}

void TdmRelatorios::carimbaRodape(report::Report& relatorio, const QString& programa, const QString& versao,
                                  const QString& script, const QString& usuario, const QDateTime& agora) {
  report::Band& rodape = relatorio.pageFooter();
  // A shorter footer is raised to 10, so the stamp lines fit. For example, a height of 6 becomes
  // 10, the program line goes at top 7, and the date and user go at 10.
  if (rodape.height < 10) rodape.height = 10;
  // Fixed names: a report that keeps its layout between prints gets its stamp replaced, not repeated.
  const auto rotulo = [&](const QString& nome, const QString& texto, double pontos, double esquerda, double topo) {
    report::Component* c = relatorio.find(nome);
    if (!c) c = &rodape.addLabel(nome, texto, QRectF(esquerda, topo, 120, 3));
    c->text = texto;
    c->left = esquerda;
    c->top = topo;
    c->font.family = QStringLiteral("Roman 20cpi");
    c->font.pointSize = pontos;
    c->visible = true;
  };
  const double h = rodape.height;
  rotulo(QStringLiteral("CarimboPrograma"),
         QStringLiteral("Vandrel S/C Zuru. Software - (") + programa + QStringLiteral(" - ") + versao +
             QStringLiteral(" - ") + script + QStringLiteral(")"),
         8, 20, h - 3);
  rotulo(QStringLiteral("CarimboDataHora"), agora.toString(QStringLiteral("dd/MM/yyyy hh:mm")), 7, 20, h);
  rotulo(QStringLiteral("CarimboUsuario"), QStringLiteral("Usuário: ") + usuario, 6, 140, h);
}

void TdmRelatorios::AbrirGerenciadorLayout(const QString& formulario, const QString& arquivo,
                                           report::Report& original, report::Report& relatorio) {
  GerenciadorLayout gerenciador(dm_.Conexao(), formulario, arquivo, original, relatorio);
  gerenciador.PreencheRelatorios();
  // The manager is a local whose address is passed as a void*, so it is valid only while
  // openWindow runs, until the window closes.
  ui::port().openWindow(
      {QStringLiteral("TFRelatorio"),
       {{QStringLiteral("gerenciador"), QVariant::fromValue(static_cast<void*>(&gerenciador))}}});
  // After the manager closes, templateFileName is cleared for the working report.
  relatorio.templateFileName.clear();
}

}  // namespace relatorios
