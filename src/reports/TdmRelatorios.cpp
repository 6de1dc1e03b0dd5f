#include "reports/TdmRelatorios.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QVariant>

#include "data/Funcoes.h"
#include "data/Tdm.h"
#include "platform/report/Template.h"
#include "platform/ui/Outcomes.h"
#include "platform/ui/UserInterface.h"
#include "reports/ArmazemLayouts.h"
#include "reports/GerenciadorLayout.h"

namespace relatorios {

TdmRelatorios::TdmRelatorios(Tdm& dm) : dm_(dm) {}

bool TdmRelatorios::aplica(report::Report& relatorio, const QByteArray& layout, const QString& nome) {
  try {
    relatorio.loadTemplate(layout);
    return true;
  } catch (const report::TemplateError& e) {
    ui::showMessage(QStringLiteral("O layout \"%1\" guardado no banco de dados não pôde ser lido e não será usado; "
                                   "o relatório sai com o layout original.\n%2")
                        .arg(nome, e.message()),
                    QStringLiteral("Atenção"), ui::Icon::Warning);
    return false;
  }
}

QString TdmRelatorios::CarregarLayoutPadrao(const QString& formulario, report::Report& relatorio) {
  ArmazemLayouts armazem(dm_.Conexao(), formulario, relatorio.name);
  const QString script = armazem.numeroScript();
  const QList<LinhaLayout> padroes = armazem.padroes();
  QString carregado;
  if (padroes.size() == 1) {
    if (aplica(relatorio, armazem.layoutDe(padroes.first().codigo), padroes.first().nome))
      carregado = padroes.first().nome;
  } else if (padroes.size() > 1) {
    QStringList nomes, datas;
    for (const LinhaLayout& l : padroes) {
      nomes << l.nome;
      datas << ArmazemLayouts::textoDataHora(l.modificado);
    }
    const ui::WindowResult escolha = ui::port().openWindow(
        {QStringLiteral("TFRelatorioImp"), {{QStringLiteral("nomes"), nomes}, {QStringLiteral("datas"), datas}}});
    const int i = escolha.confirmed ? nomes.indexOf(escolha.values.value(QStringLiteral("NOME")).toString()) : -1;
    if (i < 0) {
      ui::showMessage(QStringLiteral("Selecione um layout deseja usar para imprimir!"), QStringLiteral("Atenção"),
                      ui::Icon::Information);
      throw OperationAborted();
    }
    if (aplica(relatorio, armazem.layoutDe(padroes[i].codigo), padroes[i].nome)) carregado = padroes[i].nome;
  } else {
    relatorio.templateFileName.clear();
  }
  carimba(relatorio, script);
  return carregado;
}

void TdmRelatorios::CarregarLayout(const QString& formulario, report::Report& relatorio, const QString& nome) {
  ArmazemLayouts armazem(dm_.Conexao(), formulario, relatorio.name);
  armazem.carrega();
  if (!armazem.seleciona(nome))
    throw AppError(QStringLiteral("Layout \"%1\" não encontrado para este relatório.").arg(nome));
  relatorio.loadTemplate(armazem.layoutAtual());  // an invalid one raises TemplateError, the report unchanged
  carimba(relatorio, armazem.numeroScript());
}

void TdmRelatorios::carimba(report::Report& relatorio, const QString& script) {
  if (dm_.cliente(QStringLiteral("DATAHORAREL")).toString().trimmed() != QLatin1String("S")) return;
  const QString programa = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toLower();
  carimbaRodape(relatorio, programa, funcoes::VersaoPrograma(), script, Tdm::GET_USUARIO(),
                QDateTime::currentDateTime());
}

void TdmRelatorios::carimbaRodape(report::Report& relatorio, const QString& programa, const QString& versao,
                                  const QString& script, const QString& usuario, const QDateTime& agora) {
  report::Band& rodape = relatorio.pageFooter();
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
  ui::port().openWindow(
      {QStringLiteral("TFRelatorio"),
       {{QStringLiteral("gerenciador"), QVariant::fromValue(static_cast<void*>(&gerenciador))}}});
  relatorio.templateFileName.clear();
}

}  // namespace relatorios
