/*
 * Checks layouts against the requirement function a report carries; a report without that function
 * accepts every layout. Also loads templates while keeping the report's name. Before a print,
 * trocaLayoutQueNaoServe rebuilds an unfit layout through the caller's callback and shows what it
 * lacked.
 */
#include "reports/LayoutCompativel.h"

#include "platform/ui/UserInterface.h"

namespace relatorios {

QStringList faltasNoLayout(const report::Report& relatorio, const report::Report& candidato) {
  return relatorio.layoutRequirements ? relatorio.layoutRequirements(candidato) : QStringList();
}

QStringList faltasNoLayout(const report::Report& relatorio, const QByteArray& layout) {
  // A throwaway report reads the bytes, so an invalid or unfit template never touches the
  // program's report.
  report::Report aparte;
  aparte.loadTemplate(layout);  // TemplateError when it is no template
  return faltasNoLayout(relatorio, aparte);
}

void carregaLayout(report::Report& relatorio, const QByteArray& layout) {
  // The name is saved before the load, since loading may take the template's name; restoring it
  // keeps the store's lookup by name working.
  const QString nome = relatorio.name;
  relatorio.loadTemplate(layout);
  relatorio.name = nome;
}

QString listaFaltas(const QStringList& faltas) { return faltas.join(QStringLiteral(", ")); }

bool trocaLayoutQueNaoServe(report::Report& relatorio, const std::function<void(report::Report&)>& montaOriginal) {
  const QStringList faltas = faltasNoLayout(relatorio, relatorio);
  if (faltas.isEmpty()) return false;
  montaOriginal(relatorio);
  ui::showMessage(QStringLiteral("Caso tenha alterado o layout restaure o layout padrão para que os novos recursos de "
                                 "agrupamento, passem a funcionar! O seguinte erro ocorreu:") +
                      QStringLiteral("O layout em uso não serve para este relatório; falta: ") + listaFaltas(faltas) +
                      QStringLiteral(". O relatório sai com o layout original."),
                  QStringLiteral("Atenção"), ui::Icon::Warning);
  return true;
}

}  // namespace relatorios
