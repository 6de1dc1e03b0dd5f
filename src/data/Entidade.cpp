/*
 * Looks up an accounting entity's own data and the names, positions and CPFs of the officials who
 * sign for it, through queries on the exercise database in Tdm. Retorna_Cargo and
 * Retorna_Autorizador try sources in a fixed order and return the first value that is not blank.
 * The order is dated ORDENPER entries for the given CODLO, then dated entries without CODLO, then
 * TABEMPRESA, then CADCLI. Cargos_Entidades pairs output field names with deferred lookups, so
 * only the fields asked for cause queries. recusa checks an entity code typed by the user before
 * it is used.
 */
#include "data/Entidade.h"

#include <QDateTime>
#include <QLocale>
#include <functional>

#include "data/Tdm.h"
#include "platform/core/Outcomes.h"
#include "platform/db/SqlText.h"

namespace entidade {
namespace {

QString texto(const RowSet& rows, const QString& field) { return rows.value(0, field).toString(); }
bool preenchido(const QString& value) { return !value.trimmed().isEmpty(); }

int empresaPadrao(Tdm& dm) {
  // Municipality data is reloaded only when the client query is empty, then EMPRESA gives the
  // default entity.
  if (dm.qrCliente().isEmpty()) dm.reloadMunicipality();
  return dm.municipality(QStringLiteral("EMPRESA")).toInt();
}

// "31/12/2018" becomes "31.12.2018", escaped for a quoted SQL literal.
QString dataSql(const QString& data) { return sql::escaped(QString(data).replace('/', '.')); }

// The ORDENPER columns that hold the name, position and CPF of an official.
QString colunaOrdenper(const QString& campo) {
  // Any other field name passes through unchanged and is read as an ORDENPER column of that name.
  if (campo == "NOME") return QStringLiteral("AUTORIZADOR_NOME");
  if (campo == "CARGO") return QStringLiteral("AUTORIZADOR_CARGO");
  if (campo == "CPF") return QStringLiteral("CPF");
  return campo;
}

struct Papel {
  QString tipo;        // ORDENPER.TIPO condition
  QString colunaNome;  // TABEMPRESA column that decides whether the entity's own data applies
  // textoEntidade ends in "EMPRESA = '", so the caller appends the code and the closing quote;
  // textoReserva is a complete FROM clause.
  QString textoEntidade;
  QString textoReserva;
};

// Returns false for an unknown role and leaves *papel untouched; the ADMIN roles get an empty
// tipo, so ORDENPER is skipped for them.
bool papelConhecido(const QString& cargo, Papel* papel) {
  const auto admin = [](const QString& n) {
    const QString cols = " TABEMPRESA.NOME_ADMIN" + n + " AS NOME, TABEMPRESA.CARGO_ADMIN" + n +
                         " AS CARGO, TABEMPRESA.CPF_ADMIN" + n + " AS CPF FROM TABEMPRESA WHERE ";
    // For "2" this reads NOME_ADMIN2, CARGO_ADMIN2 and CPF_ADMIN2; the reserve reads them from the
    // TABEMPRESA row with TIPO '1'.
    return Papel{{}, "NOME_ADMIN" + n, cols + "TABEMPRESA.EMPRESA = '", cols + "TABEMPRESA.TIPO = '1' "};
  };
  if (cargo == "AUTORIDADE")
    *papel = {" AND TIPO = 'M' ", "NOME_AUTORID",
              " TABEMPRESA.NOME_AUTORID AS NOME, TABEMPRESA.CARGO_AUTORID AS CARGO, TABEMPRESA.CPF_AUTORID AS CPF "
              "FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '",
              " CADCLI.PREN AS NOME, CADCLI.PRE AS CARGO, CADCLI.CPFPRE AS CPF FROM CADCLI"};
  else if (cargo == "CONTADOR")
    *papel = {" AND TIPO = 'C' ", "NOME_CONT",
              " TABEMPRESA.NOME_CONT AS NOME, COALESCE(TABEMPRESA.CARGO_CONTADOR,'CONTADOR')||' - CRC: '||"
              "TABEMPRESA.CRC_CONT||'/'||TABEMPRESA.UF_CRC_CONT AS CARGO, TABEMPRESA.CPF_CONT AS CPF FROM TABEMPRESA "
              "WHERE TABEMPRESA.EMPRESA = '",
              " CADCLI.CONN AS NOME, CADCLI.CON AS CARGO, CADCLI.CPFCON AS CPF FROM CADCLI"};
  else if (cargo == "TESOUREIRO")
    *papel = {" AND TIPO = 'T' ", "NOME_TESOU",
              " TABEMPRESA.NOME_TESOU AS NOME, TABEMPRESA.CARGO_TESOU AS CARGO, TABEMPRESA.CPF_TESOU AS CPF FROM "
              "TABEMPRESA WHERE TABEMPRESA.EMPRESA = '",
              " CADCLI.TESN AS NOME, CADCLI.TES AS CARGO, NULL AS CPF FROM CADCLI"};
  else if (cargo == "FINANCAS")
    *papel = {" AND TIPO = 'F' ", "NOME_FINAN",
              " TABEMPRESA.NOME_FINAN AS NOME, TABEMPRESA.CARGO_FINAN AS CARGO, TABEMPRESA.CPF_FINAN AS CPF FROM "
              "TABEMPRESA WHERE TABEMPRESA.EMPRESA = '",
              " CADCLI.DFIN AS NOME, CADCLI.DFI AS CARGO, NULL AS CPF FROM CADCLI"};
  else if (cargo == "ADMIN1" || cargo == "ADMIN2" || cargo == "ADMIN3")
    *papel = admin(cargo.right(1));
  else
    return false;
  return true;
}

int paraInteiro(const QString& text) {
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  if (!ok) throw ConversionError('\'' + text + QStringLiteral("' is not a valid integer value"));
  return value;
}

}  // namespace

QString recusa(const Tdm& dm, const QString& empresa) {
  // An empty code is not refused.
  if (empresa.isEmpty()) return {};
  bool numero = true;
  // Only ASCII digits pass, so "12a", "-1" and " 12" are refused.
  for (const QChar c : empresa) numero = numero && c >= '0' && c <= '9';
  // toInt clears numero when the digits do not fit an int, as with "99999999999".
  if (numero) empresa.toInt(&numero);  // beyond the range of an INTEGER
  if (!numero)
    return "Entidade Contábil inválida: \"" + empresa + "\". Informe somente o código numérico da entidade.";
  if (dm.queryExercise(QStringLiteral("SELECT COUNT(*) AS N FROM TABEMPRESA WHERE EMPRESA = ?"), {empresa.toInt()})
          .value(0, QStringLiteral("N"))
          .toInt() == 0)
    return "Entidade Contábil não encontrada: \"" + empresa + "\". Informe o código de uma entidade cadastrada.";
  return {};
}

QString Retorna_Entidade(Tdm& dm, const QString& Campo, const QString& Entidade) {
  const RowSet empresa =
      dm.queryExercise("SELECT * FROM TABEMPRESA WHERE EMPRESA = '" + sql::escaped(Entidade) + "'");
  if (dm.qrCliente().isEmpty()) dm.reloadMunicipality();
  // MNOME 'T' means the entity's own data; any other value takes the municipality's.
  const bool propria = texto(empresa, "MNOME") == QLatin1String("T");
  if (Campo == "NOME") return propria ? texto(empresa, "NOME") : dm.municipality("CLNT1").toString();
  if (Campo == "ENDERECO") return propria ? texto(empresa, "ENDERECO") : dm.municipality("ENDERE").toString();
  if (Campo == "CNPJ") return propria ? texto(empresa, "CGC") : dm.municipality("CGC").toString();
  // Only NOME, ENDERECO and CNPJ are known; any other field gives an empty string.
  return {};
}

QString Retorna_Cargo(Tdm& dm, const QString& Cargo, const QString& Campo, int Entidade, const QString& Data,
                      const QString& CODLO) {
  // Entidade 0 means the default entity of the municipality data.
  if (Entidade == 0) Entidade = empresaPadrao(dm);
  const QString ent = QString::number(Entidade);
  Papel papel;
  const bool conhecido = papelConhecido(Cargo, &papel);

  // ORDENPER is used only for the four roles with a TIPO and a positive entity; each of its
  // queries also needs a date.
  if (conhecido && !papel.tipo.isEmpty() && Entidade > 0) {
    const QString data = dataSql(Data);
    // The entry for the given CODLO is tried first, then the general entry without CODLO, for the
    // same date and entity.
    if (preenchido(Data) && preenchido(CODLO)) {
      const RowSet r = dm.queryExercise("SELECT * FROM ORDENPER WHERE PERINICI <= '" + data +
                                            "' AND PERFINAL >= '" + data + "' " + "AND CODLO = '" +
                                            sql::escaped(CODLO) + "' " + "AND EMPRESA = '" + ent + "' " + papel.tipo);
      const QString value = texto(r, colunaOrdenper(Campo));
      if (preenchido(value)) return value;
    }
    if (preenchido(Data)) {
      const RowSet r = dm.queryExercise("SELECT * FROM ORDENPER WHERE PERINICI <= '" + data +
                                            "' AND PERFINAL >= '" + data + "' " +
                                            "AND ((CODLO = '') OR (CODLO IS NULL)) " + "AND EMPRESA = '" + ent + "'" +
                                            papel.tipo);
      const QString value = texto(r, colunaOrdenper(Campo));
      if (preenchido(value)) return value;
    }
  }

  const RowSet empresa = dm.queryExercise("SELECT * FROM TABEMPRESA WHERE EMPRESA = '" + ent + "'");
  // An unknown role returns the TABEMPRESA column named by Campo directly.
  if (!conhecido) return texto(empresa, Campo);
  // When the entity's role column is blank, the role's reserve query is used instead of the
  // entity's own row.
  const QString select = preenchido(texto(empresa, papel.colunaNome)) ? papel.textoEntidade + ent + "'"
                                                                      : papel.textoReserva;
  // The reserve queries alias their columns NOME, CARGO and CPF, so Campo must be one of these;
  // TESOUREIRO and FINANCAS give a NULL CPF.
  return texto(dm.queryExercise("SELECT " + select + " "), Campo);
}

QString Retorna_Autorizador(Tdm& dm, const QString& Campo, const QString& Data, const QString& CODLO, int Entidade,
                            double Valor, const QString& Tipo_Operacao) {
  if (dm.qrCliente().isEmpty()) dm.reloadMunicipality();
  if (Entidade == 0) Entidade = empresaPadrao(dm);
  const QString ent = QString::number(Entidade);
  // The state decides only whether ORDENPER is filtered by TIPO_OPERACAO (MG).
  const QString estado = texto(dm.queryExercise("SELECT EST FROM CADCLI "), "EST").toUpper();

  if (Valor > 0) {
    // C locale and shortest form give "1500.5" for 1500.5 and "1500" for 1500.0, with a dot
    // whatever the user's locale.
    const QString v = QLocale::c().toString(Valor, 'f', QLocale::FloatingPointShortest);
    const RowSet r = dm.queryExercise("SELECT * FROM TABAUTORIZVALOR WHERE VALORINI <=  '" + v +
                                          "' AND VALORFIM >=  '" + v + "' ");
    const QString value = texto(r, Campo);
    if (preenchido(value)) return value;
  }

  if (Entidade > 0) {
    const QString data = dataSql(Data);
    // Only for MG does the type of operation take part in the ORDENPER filter.
    const QString operacao =
        estado == "MG" ? " AND TIPO_OPERACAO = '" + sql::escaped(Tipo_Operacao) + "'" : QString();
    QString value;
    // A TIPO 'D', blank or NULL marks an authoriser entry, first for the CODLO, then without one.
    if (preenchido(Data) && preenchido(CODLO)) {
      value = texto(dm.queryExercise("SELECT * FROM ORDENPER WHERE PERINICI <= '" + data + "' AND PERFINAL >= '" +
                                         data + "' " + "AND CODLO = '" + sql::escaped(CODLO) + "' " +
                                         "AND EMPRESA = '" + ent + "' " +
                                         "AND (TIPO = 'D' OR TIPO IS NULL OR TIPO = '') " + operacao),
                    colunaOrdenper(Campo));
    }
    if (!preenchido(value) && preenchido(Data)) {
      value = texto(dm.queryExercise("SELECT * FROM ORDENPER WHERE PERINICI <= '" + data + "' AND PERFINAL >= '" +
                                         data + "' " + "AND ((CODLO = '') OR (CODLO IS NULL)) " + "AND EMPRESA = '" +
                                         ent + "' " + "AND (TIPO = 'D' OR TIPO IS NULL OR TIPO = '')" + operacao),
                    colunaOrdenper(Campo));
    }
    if (preenchido(value)) return value;
  }

  if (preenchido(CODLO)) {
    // The server's date as the suite writes it (dd/mm/yyyy), with dots for Firebird.
    const QDateTime now = dm.queryExercise("SELECT CAST ('NOW' AS TIMESTAMP) as DATA FROM RDB$DATABASE")
                              .value(0, "DATA")
                              .toDateTime();
    // A server time of 5 March 2018 14:22 gives "05.03.2018 00:00:00", so authorisers ending today
    // still match.
    const QString hoje = now.toString(QStringLiteral("dd/MM/yyyy")).replace('/', '.').left(10) + " 00:00:00";
    RowSet r = dm.queryExercise("SELECT * FROM TABAUTORIZADOR WHERE CODLO = '" + sql::escaped(CODLO) +
                                    "' AND DTFIM >= '" + hoje + "'");
    // When no current entry has a name, the CODLO's entries are taken regardless of DTFIM.
    if (!preenchido(texto(r, "NOME")))
      r = dm.queryExercise("SELECT * FROM TABAUTORIZADOR WHERE CODLO = '" + sql::escaped(CODLO) + "'");
    const QString value = texto(r, Campo);
    if (preenchido(value)) return value;
  }

  if (Entidade > 0) {
    const RowSet r = dm.queryExercise("SELECT * FROM TABEMPRESA WHERE EMPRESA = '" + ent + "'");
    // The entity's own authoriser column is Campo plus "_ORDENA", as in NOME_ORDENA.
    const QString value = texto(r, Campo + "_ORDENA");
    if (preenchido(value)) return value;
  }

  const RowSet cadcli = dm.queryExercise(QStringLiteral("SELECT * FROM CADCLI"));
  // The last resort is CADCLI; fields other than NOME and CARGO give an empty string.
  if (Campo == "NOME") return texto(cadcli, "AUTORIZN");
  if (Campo == "CARGO") return texto(cadcli, "AUTORIZC");
  return {};
}

QHash<QString, QString> Cargos_Entidades(Tdm& dm, const QString& empresa, const QString& Data, const QString& CODLO,
                                         double Valor, const QStringList& fields) {
  // A non-numeric entity code throws ConversionError before any query runs.
  const int ent = paraInteiro(empresa);
  struct Lookup {
    QString field;
    std::function<QString()> value;
  };
  const auto cargo = [&](const QString& role, const QString& campo) {
    // Data and CODLO are captured by reference, so these lookups must run before Cargos_Entidades
    // returns, as they do below.
    return [&dm, role, campo, ent, &Data, &CODLO] { return Retorna_Cargo(dm, role, campo, ent, Data, CODLO); };
  };
  const auto autorizador = [&](const QString& campo) {
    return [&dm, campo, ent, &Data, &CODLO, Valor] {
      return Retorna_Autorizador(dm, campo, Data, CODLO, ent, Valor, QString());
    };
  };
  QList<Lookup> lookups = {
      {"NOME_AUTORIDADE", cargo("AUTORIDADE", "NOME")}, {"Cargo_Autoridade", cargo("AUTORIDADE", "CARGO")},
      {"Nome_Contador", cargo("CONTADOR", "NOME")},     {"Cargo_Contador", cargo("CONTADOR", "CARGO")},
      {"Nome_Tesoureiro", cargo("TESOUREIRO", "NOME")}, {"Cargo_Tesoureiro", cargo("TESOUREIRO", "CARGO")},
      {"NOME_FINANCA", cargo("FINANCAS", "NOME")},      {"Cargo_FINANCA", cargo("FINANCAS", "CARGO")},
      {"NOME_AUTORIZADOR", autorizador("NOME")},        {"Cargo_AUTORIZADOR", autorizador("CARGO")},
  };
  // Adds the nine fields CARGO_ADMIN1 to CPF_ADMIN3, each a Retorna_Cargo of the matching ADMIN
  // role.
  for (const QString n : {"1", "2", "3"})
    for (const QString campo : {"CARGO", "NOME", "CPF"})
      lookups.append({campo + "_ADMIN" + n, cargo("ADMIN" + n, campo)});

  QHash<QString, QString> result;
  for (const Lookup& lookup : lookups)
    for (const QString& field : fields)
      if (field.compare(lookup.field, Qt::CaseInsensitive) == 0) result.insert(field, lookup.value());
  return result;
}

}  // namespace entidade
