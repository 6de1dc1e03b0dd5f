#include "data/XmlDocumentos.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "platform/core/Outcomes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"

namespace xmldb {
namespace {

const QString kAssinatura = QStringLiteral("ASSINATURA_RELATORIO.XML");

// Stores the bytes as the document `nome`: insert or update in one transaction of our own (or inside the
// caller's, which then decides). A refused change is rolled back; the caller reads the old content.
void grava(Tdm& dm, const QString& nome, const QByteArray& bytes) {
  QSqlDatabase db = dm.Conexao();
  const bool nossa = db.transaction();
  try {
    QSqlQuery existe = fb::exec(db, QStringLiteral("SELECT COUNT(*) FROM XMLFORFILES WHERE NOMEARQUIVO = ?"), {nome});
    const bool achou = existe.next() && existe.value(0).toInt() > 0;
    existe.finish();
    if (achou)
      fb::exec(db, QStringLiteral("UPDATE XMLFORFILES SET ARQUIVO = ? WHERE NOMEARQUIVO = ?"), {bytes, nome});
    else
      fb::exec(db, QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES (?, ?)"), {nome, bytes});
    if (nossa) db.commit();
  } catch (const DatabaseError&) {
    if (nossa) db.rollback();
  }
}

// Moves the file to "_IMPORTADO_<name>" beside it; an existing retired file is kept and the move fails.
void aposenta(const QString& caminho) {
  const QFileInfo info(caminho);
  QFile::rename(caminho, info.path() + QStringLiteral("/_IMPORTADO_") + info.fileName());
}

void importa(Tdm& dm, const QString& arquivo) {
  const QString caminho = config::nativePath(arquivo);
  if (!QFileInfo::exists(caminho)) return;
  QFile file(caminho);
  if (file.open(QIODevice::ReadOnly)) grava(dm, nomeDocumento(arquivo), file.readAll());
  file.close();
  aposenta(caminho);
}

}  // namespace

QString nomeDocumento(const QString& arquivo) {
  return QFileInfo(config::nativePath(arquivo.toUpper())).fileName();
}

void LOAD_XML_DB(Tdm& dm, ClientDataSet& cds, const QString& arquivo) {
  importa(dm, arquivo);
  QSqlQuery query = fb::exec(dm.Conexao(), QStringLiteral("SELECT ARQUIVO FROM XMLFORFILES WHERE NOMEARQUIVO = ?"),
                             {nomeDocumento(arquivo)});
  if (!query.next()) return;
  const QByteArray bytes = query.value(0).toByteArray();
  query.finish();
  cds.loadFromBytes(bytes, nomeDocumento(arquivo));
}

void SAVE_XML_DB(Tdm& dm, ClientDataSet& cds, const QString& arquivo) {
  if (!cds.isActive() || cds.recordCount() < 1) return;
  cds.mergeChangeLog();
  grava(dm, nomeDocumento(arquivo), cds.saveToBytes());
  const QString caminho = config::nativePath(arquivo);
  if (QFileInfo::exists(caminho)) aposenta(caminho);
}

bool XML_DB_EXISTE(Tdm& dm, const QString& arquivo) {
  importa(dm, arquivo);
  QSqlQuery query = fb::exec(dm.Conexao(), QStringLiteral("SELECT NOMEARQUIVO FROM XMLFORFILES WHERE NOMEARQUIVO = ?"),
                             {nomeDocumento(arquivo)});
  return query.next() && !query.value(0).toString().trimmed().isEmpty();
}

void VerificaAssinatura(Tdm& dm, const QString& CodEMP) {
  const QString arquivo = config::Retorna_Caminho(QStringLiteral("D")) + kAssinatura;
  ClientDataSet& cds = dm.CdsAssinatura();
  if (!XML_DB_EXISTE(dm, arquivo) && !cds.isActive()) cds.createDataSet();
  LOAD_XML_DB(dm, cds, arquivo);
  if (CodEMP.trimmed().isEmpty() || !cds.isActive()) return;
  bool ok = false;
  const int empresa = CodEMP.trimmed().toInt(&ok);
  if (!ok) throw ConversionError('\'' + CodEMP + QStringLiteral("' is not a valid integer value"));
  cds.setFilter(QStringLiteral(" COD_EMPRESA = '") + QString::number(empresa) + '\'');
  cds.setFiltered(true);
}

}  // namespace xmldb
