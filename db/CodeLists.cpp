/*
 * Builds the two SIOPE code lists of the demo installation from the demo catalog. The revenue list
 * takes each revenue's code, the titles of its first one to four national digits, and a deduction
 * entry when it has one, plus a few accounts left unused. The expense list takes each category
 * `accounts` times, with titles at digit lengths 1, 2 and 4, plus a few extra accounts. Each list
 * is a map keyed by code, turned into a data packet and written atomically into the given folder.
 */
#include <QDir>
#include <QMap>

#include "DemoCatalog.h"
#include "DemoPackets.h"
#include "SuiteDatabases.h"
#include "platform/core/Outcomes.h"

// The SIOPE charts of accounts as the suite installs them in its TABDEF folder: one entry per code with
// TIPO, CODIGO, DESCRICAO, CHAVE ("N" title, "#..." valid for relating, anything else relatable only)
// and TAG.
namespace suite {

namespace {

using namespace demo;

struct Entry {
  QString tipo;
  QString descricao;
  QString chave;
};

using CodeList = QMap<QString, Entry>;  // by CODIGO, so the file lists them in code order

// QMap::insert replaces any entry already at that code. The key becomes '#' followed by the code,
// and the description is stored upper-cased.
void addValid(CodeList& list, const QString& code, const QString& tipo, const QString& description) {
  list.insert(code, Entry{tipo, description.toUpper(), '#' + code});
}

void addTitle(CodeList& list, const QString& code, const QString& description) {
  // An existing code is left alone, so a valid entry is never demoted to a title, and the first
  // name given for a title is the one kept.
  if (!list.contains(code)) list.insert(code, Entry{QStringLiteral("SINTETICA"), description.toUpper(), "N"});
}

// The prefix is right-padded with zeros to 10 characters, so "17" becomes "1700000000"; anything
// longer is cut to 10. The callers add one leading digit, giving 11-digit codes.
QString padded(const QString& prefix) { return (prefix + QString(10, '0')).left(10); }

CodeList revenueList() {
  const Catalog& c = catalog();
  CodeList list;
  QMap<QString, QString> titleNames;
  for (int i = 0; i < c.revenueTitleCount; ++i) titleNames.insert(c.revenueTitles[i].code, c.revenueTitles[i].name);

  for (int i = 0; i < c.revenueCount; ++i) {
    const RevenueTemplate& r = c.revenues[i];
    const QString national = nationalDigits(r.codre);
    addValid(list, siopeRevenueCode(r.codre), QStringLiteral("RECEITA"), QString::fromUtf8(r.name));
    // Every prefix of one to four national digits that has a catalog title gets a title entry
    // under '4'.
    for (int n = 1; n <= 4; ++n) {
      const QString prefix = national.left(n);
      if (titleNames.contains(prefix)) addTitle(list, '4' + padded(prefix), titleNames.value(prefix));
    }
    if (r.deduction > 0)
      addValid(
          list, siopeDeductionCode(r.codre), QStringLiteral("DEDUCAO"),
          QStringLiteral("Dedução da Receita para Formação do FUNDEB - ") + levelSixName(QString::fromUtf8(r.name)));
  }
  // This is the parent title of the deduction entries.
  addTitle(list, QStringLiteral("49000000000"), QStringLiteral("Deduções da Receita para Formação do FUNDEB"));

  // Further SIOPE accounts that the municipality does not use.
  addValid(list, QStringLiteral("41112020000"), QStringLiteral("RECEITA"),
           QStringLiteral("Imposto sobre a Propriedade Predial e Territorial Urbana"));
  addValid(list, QStringLiteral("41722010100"), QStringLiteral("RECEITA"), QStringLiteral("Cota-Parte do ICMS"));
  addValid(list, QStringLiteral("41990990000"), QStringLiteral("RECEITA"), QStringLiteral("Outras Receitas Correntes"));
  addValid(list, QStringLiteral("42471000000"), QStringLiteral("RECEITA"),
           QStringLiteral("Transferências de Convênios dos Estados"));
  // Key "S" is neither a title ("N") nor '#', so this entry counts as relatable only. It is
  // inserted directly and replaces whatever was there.
  list.insert(QStringLiteral("41325000000"),
              Entry{QStringLiteral("RECEITA"), QStringLiteral("RECEITA DE VALORES MOBILIÁRIOS - OUTRAS"), "S"});
  return list;
}

CodeList expenseList(int accounts) {
  const Catalog& c = catalog();
  const QMap<QString, QString> titleNames{
      {"3", "Despesas Correntes"},
      {"4", "Despesas de Capital"},
      {"31", "Pessoal e Encargos Sociais"},
      {"33", "Outras Despesas Correntes"},
      {"44", "Investimentos"},
      {"3190", "Pessoal e Encargos Sociais - Aplicações Diretas"},
      {"3191", "Pessoal e Encargos Sociais - Aplicação Direta Decorrente de Operação entre Órgãos"},
      {"3350", "Transferências a Instituições Privadas sem Fins Lucrativos"},
      {"3390", "Outras Despesas Correntes - Aplicações Diretas"},
      {"4490", "Investimentos - Aplicações Diretas"},
  };
  CodeList list;
  for (int i = 0; i < c.categoryCount; ++i) {
    const QString catec = c.categories[i].code;
    // Each category is added `accounts` times, once per copy code, all with the category's name.
    for (int copy = 0; copy < accounts; ++copy)
      addValid(list, siopeExpenseCode(categoryCopy(catec, copy)), QStringLiteral("DESPESA"),
               QString::fromUtf8(c.categories[i].name));
    const QString d = digits(catec);
    // The lengths 1, 2 and 4 match the keys of titleNames, for example "3", "31" and "3190".
    for (int n : {1, 2, 4})
      if (titleNames.contains(d.left(n))) addTitle(list, '3' + padded(d.left(n)), titleNames.value(d.left(n)));
  }
  addValid(list, QStringLiteral("33390320000"), QStringLiteral("DESPESA"),
           QStringLiteral("Material, Bem ou Serviço para Distribuição Gratuita"));
  addValid(list, QStringLiteral("33390400000"), QStringLiteral("DESPESA"),
           QStringLiteral("Serviços de Tecnologia da Informação e Comunicação"));
  addValid(list, QStringLiteral("34490610000"), QStringLiteral("DESPESA"), QStringLiteral("Aquisição de Imóveis"));
  // These two entries also use key "S", which makes them relatable only.
  list.insert(QStringLiteral("33390330000"),
              Entry{QStringLiteral("DESPESA"), QStringLiteral("PASSAGENS E DESPESAS COM LOCOMOÇÃO"), "S"});
  list.insert(QStringLiteral("33190940000"),
              Entry{QStringLiteral("DESPESA"), QStringLiteral("INDENIZAÇÕES E RESTITUIÇÕES TRABALHISTAS"), "S"});
  return list;
}

QByteArray packet(const CodeList& list) {
  const FieldDefs fields{{"TIPO", FieldType::String, 30},
                         {"CODIGO", FieldType::String, 30},
                         {"DESCRICAO", FieldType::String, 255},
                         {"CHAVE", FieldType::String, 30},
                         {"TAG", FieldType::String, 30}};
  QList<QStringList> rows;
  // QMap iterates in key order, so the rows come out sorted by code. TAG is empty, so dataPacket
  // leaves it out of every row.
  for (auto it = list.cbegin(); it != list.cend(); ++it)
    rows.append({it->tipo, it.key(), it->descricao, it->chave, QString()});
  return dataPacket(fields, rows);
}

}  // namespace

// The folder is created when it is missing, and AppError is thrown if that fails. The revenue file
// is written first, so a failure there means the expense file is never written.
void writeSiopeCodeLists(const QString& tabdefFolder, int accounts) {
  QDir folder(tabdefFolder);
  if (!folder.exists() && !QDir().mkpath(tabdefFolder))
    throw AppError(QStringLiteral("Não é possível criar o diretório: ") + tabdefFolder);
  writeFileAtomically(folder.filePath(QStringLiteral("SIOPE_RECEITA_2016.XML")), packet(revenueList()));
  writeFileAtomically(folder.filePath(QStringLiteral("SIOPE_DESPESA_2017.XML")), packet(expenseList(accounts)));
}

}  // namespace suite
