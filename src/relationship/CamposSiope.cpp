/*
 * Builds a filter on SIOPE_TIPO for one area group and reloads cdsCampos with it. The filter
 * follows the record's sub-function, TIPO and creche mark, and asks through the Pergunta callback
 * where these leave the SIOPE sub-function open. The mostra flags and tituloCrechePreescola tell
 * the window which extra columns to show. Callers set subFuncao, creche_preescola, TIPO and the
 * callback before calling clicaGrupo or Filtra.
 */
#include "relationship/CamposSiope.h"

#include "platform/db/SqlText.h"

namespace {

const char* const kNomes[CamposSiope::kGrupos] = {
    "Despesas Próprias Custeadas com impostos e Transferências",
    "Depesas com FUNDEB",
    "PNAE",
    "PNATE",
    "PDDE",
    "Transferências de Convênios - Educação",
    "Outras Transferências de Recursos do FNDE",
    "Outros Recursos Destinados á Educação",
    "Vinculadas a Contribuição Social do Salário - Educação",
    "Ação Judicial FUNDEF - Precatórios",
};

// Sub-functions outside education proper whose fields sit under the 361 fields of each group.
const QStringList kSubfuncoesDe361 = {"121", "122", "123", "125", "126", "128", "131",
                                      "306", "331", "841", "842", "843", "844", "846"};

}  // namespace

CamposSiope::CamposSiope(QSqlDatabase db) : cdsCampos(QStringLiteral("cdsCampos")), db_(db) {}

QString CamposSiope::nomeGrupo(int grupo) {
  if (grupo < 1 || grupo > kGrupos) return {};
  // Groups are numbered from 1, while kNomes is indexed from 0.
  return QString::fromUtf8(kNomes[grupo - 1]);
}

QString CamposSiope::rotuloGrupo(int grupo) {
  if (grupo == 9) return QStringLiteral("9 -  ") + nomeGrupo(9);  // two blanks, as the label always had
  // Group 10 has its own caption rather than one built from nomeGrupo(10).
  if (grupo == 10) return QStringLiteral("10 - Ação judicial FUNDEF - Precatórios");
  if (grupo < 1 || grupo > kGrupos) return {};
  return QString::number(grupo) + QStringLiteral(" - ") + nomeGrupo(grupo);
}

void CamposSiope::clicaGrupo(int grupo) {
  Filtra(QString::number(grupo));
  // The caption is set even when Filtra returns false after a cancelled question.
  lblStatus = rotuloGrupo(grupo);
}

int CamposSiope::pergunta(const QString& texto, const QStringList& botoes) const {
  // Without a callback, every question counts as cancelled.
  if (!pergunta_) return -1;
  return pergunta_(texto, botoes);
}

// "Qual SubFunção do SIOPE deseja utilizar?": 361 to 364 filter directly, 365 asks creche or pré-escola.
bool CamposSiope::pergunta1(const QString& G) {
  const QStringList botoes = {"361", "362", "363", "364", "365", "Cancelar"};
  const int escolha = pergunta(QStringLiteral("Qual SubFunção do SIOPE deseja utilizar?"), botoes);
  // Indexes 0 to 3 pick 361 to 364 from botoes. Index 5 (Cancelar) and -1 fall through to false.
  if (escolha >= 0 && escolha <= 3) {
    Filter = "GRUPO = " + sql::quoted(G) + "AND SUBFUNCAO LIKE" + "'" + botoes[escolha] + "'";
    mostraSubfuncao = true;
    return true;
  }
  if (escolha == 4) return pergunta2(G);
  return false;
}

bool CamposSiope::pergunta2(const QString& G) {
  const int escolha = pergunta(QStringLiteral("Creche ou Pré-Escola?"), {"Creche", "Pré-Escola", "Cancelar"});
  // 0 is Creche (C) and 1 is Pré-Escola (P); anything else, -1 included, cancels.
  if (escolha != 0 && escolha != 1) return false;
  Filter = "GRUPO = " + sql::quoted(G) + "AND SUBFUNCAO LIKE" + "'365'" + "AND CRECHE_PREESCOLA LIKE" +
           sql::quoted(escolha == 0 ? QStringLiteral("C") : QStringLiteral("P"));
  mostraSubfuncao = true;
  return true;
}

bool CamposSiope::Filtra(const QString& G) {
  // Filter is cleared first, so after a cancelled question it is empty while cdsCampos keeps the
  // filter it already had.
  Filter.clear();
  bool seguiu = true;
  const QString sub = subFuncao.trimmed();
  const QString tipo = TIPO.trimmed();
  // The branches only set the mostra flags and never reset them, so a value set by an earlier call
  // stays.
  if (sub == QLatin1String("366")) {
    Filter = "GRUPO = " + sql::quoted(G) + " AND DESCRICAO LIKE" + "'Educação de Jovens e Adultos'";
    mostraSubfuncao = true;
  } else if (sub == QLatin1String("367")) {
    Filter = "GRUPO = " + sql::quoted(G) + " AND DESCRICAO LIKE" + "'Educação Especial'";
    mostraSubfuncao = true;
    mostraCrechePreescola = true;
    mostraExcetoFundeb = false;
  } else if (sub == QLatin1String("368")) {
    seguiu = pergunta1(G);
  } else if (kSubfuncoesDe361.contains(sub)) {
    // For these sub-functions, TIPO NV asks for the sub-function, EI asks only creche or
    // pré-escola, and any other TIPO uses 361.
    if (tipo == QLatin1String("NV")) {
      seguiu = pergunta1(G);
    } else if (tipo == QLatin1String("EI")) {
      seguiu = pergunta2(G);
    } else {
      Filter = "GRUPO = " + sql::quoted(G) + "AND SUBFUNCAO LIKE" + "'361'";
      mostraSubfuncao = true;
    }
  } else if (sub == QLatin1String("365")) {
    mostraCrechePreescola = true;
    // Only an EDCRECHE of S means creche; any other mark, empty included, filters on P.
    const bool creche = creche_preescola.trimmed() == QLatin1String("S");
    Filter = "GRUPO = " + sql::quoted(G) + " AND SUBFUNCAO LIKE" + sql::quoted(QStringLiteral("365")) +
             "AND CRECHE_PREESCOLA LIKE" + sql::quoted(creche ? QStringLiteral("C") : QStringLiteral("P"));
    tituloCrechePreescola = creche ? QStringLiteral("CRECHE") : QStringLiteral("PRE-ESCOLA");
  } else {
    Filter = "GRUPO = " + sql::quoted(G) + " AND SUBFUNCAO LIKE" + sql::quoted(sub);
  }
  if (!seguiu) return false;

  cdsCampos.close();
  // The whole table is reloaded and filtered on the client by Filter, then the cursor goes to the
  // first matching field.
  cdsCampos.loadFromSql(db_, QStringLiteral("SELECT * FROM SIOPE_TIPO"));
  cdsCampos.setFilter(Filter);
  cdsCampos.setFiltered(true);
  cdsCampos.first();
  return true;
}

int CamposSiope::siopeIdAtual() const {
  if (!cdsCampos.isActive() || cdsCampos.isEmpty()) return 0;
  return cdsCampos.value(QStringLiteral("SIOPE_ID")).toInt();
}
