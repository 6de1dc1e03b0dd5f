#pragma once
#include <QString>

class Tdm;
namespace report {
class Report;
}

// The named data sources the database context offers to report layouts, under the names stored layouts
// refer to:
//   "Cliente"        every column of the municipality record (CADCLI)
//   "Logotipo"       the LOGO table: LOGO (image), MOSTRA ("S" when it is printed)
//   "DBPAssinatura"  the signature block as VerificaAssinatura left it (filtered on the entity)
//   "Cabecalho"      one row: NOME_ENTIDADE, ENDERECO_ENTIDADE, CNPJ_ENTIDADE of `entidade` ("0": the
//                    municipality) and TITULO_RELATORIO
namespace fontes {

void registraFontesRelatorio(Tdm& dm, report::Report& relatorio, const QString& entidade, const QString& titulo);

}  // namespace fontes
