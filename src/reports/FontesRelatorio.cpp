/*
 * Registers on a report the four named data sources its layouts read. The municipality and logo
 * rows are copied from the database context, and the signature data set is added as it stands. A
 * one-row header is built from the entity's name, address and tax number, plus the title.
 */
#include "reports/FontesRelatorio.h"

#include "data/Entidade.h"
#include "data/Tdm.h"
#include "platform/reportengine/DataSetPipeline.h"
#include "platform/reportengine/Report.h"
#include "reports/Assinaturas.h"

namespace fontes {
namespace {

std::shared_ptr<report::RowSetPipeline> dasLinhas(const QString& nome, const RowSet& linhas) {
  return report::makeRowSet(nome, linhas.fields, linhas.rows);
}

}  // namespace

void registraFontesRelatorio(Tdm& dm, report::Report& relatorio, const QString& entidade, const QString& titulo) {
  relatorio.addPipeline(dasLinhas(QStringLiteral("Cliente"), dm.qrCliente()));
  relatorio.addPipeline(dasLinhas(QStringLiteral("Logotipo"), dm.qrLogo()));
  relatorio.addPipeline(report::makeDataSetPipeline(relatorios::CdsAssinatura(dm), QStringLiteral("DBPAssinatura")));
  // A blank or all-space entity code becomes "0", so the header is read for the municipality; "
  // 12 " is trimmed to "12".
  const QString codigo = entidade.trimmed().isEmpty() ? QStringLiteral("0") : entidade.trimmed();
  // Each header text is cut to a fixed length (120, 120, 30 and 120 characters), so a longer name,
  // address, tax number or title is shortened here rather than passed whole.
  relatorio.addPipeline(report::makeRowSet(
      QStringLiteral("Cabecalho"),
      {QStringLiteral("NOME_ENTIDADE"), QStringLiteral("ENDERECO_ENTIDADE"), QStringLiteral("CNPJ_ENTIDADE"),
       QStringLiteral("TITULO_RELATORIO")},
      {{entidade::Retorna_Entidade(dm, QStringLiteral("NOME"), codigo).left(120),
        entidade::Retorna_Entidade(dm, QStringLiteral("ENDERECO"), codigo).left(120),
        entidade::Retorna_Entidade(dm, QStringLiteral("CNPJ"), codigo).left(30), titulo.left(120)}}));
}

}  // namespace fontes
