#include "data/XmlDocumentos.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include "data/Configuracao.h"
#include "data/Tdm.h"
#include "platform/core/Outcomes.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataSetError.h"
#include "platform/db/DbError.h"
#include "platform/db/Firebird.h"
#include "platform/db/WriteTransaction.h"
#include "platform/ui/UserInterface.h"

namespace xmldb {
namespace {

const QString kAssinatura = QStringLiteral("ASSINATURA_RELATORIO.XML");

// Stores the bytes as the document `nome`: insert or update in one transaction of our own, which waits a
// bounded time for the row when another user holds it. A refused change is rolled back and its reason
// returned; the caller reads the old content. Empty when stored.
QString grava(Tdm& dm, const QString& nome, const QByteArray& bytes) {
  QSqlDatabase db = dm.Conexao();
  try {
    QSqlQuery existe = fb::exec(db, QStringLiteral("SELECT COUNT(*) FROM XMLFORFILES WHERE NOMEARQUIVO = ?"), {nome});
    const bool achou = existe.next() && existe.value(0).toInt() > 0;
    existe.finish();
    fb::WriteTransaction transacao(db);
    if (achou)
      transacao.execute(QStringLiteral("UPDATE XMLFORFILES SET ARQUIVO = ? WHERE NOMEARQUIVO = ?"), {bytes, nome});
    else
      transacao.execute(QStringLiteral("INSERT INTO XMLFORFILES (NOMEARQUIVO, ARQUIVO) VALUES (?, ?)"), {nome, bytes});
    transacao.commit();
  } catch (const fb::LockConflict& erro) {
    return erro.message();
  } catch (const DatabaseError& erro) {
    return QStringLiteral("a base de dados recusou a gravação (") + erro.serverText() + ')';
  }
  return {};
}

// Moves the file to "_IMPORTADO_<name>" beside it; an existing retired file is kept and the move fails.
void aposenta(const QString& caminho) {
  const QFileInfo info(caminho);
  QFile::rename(caminho, info.path() + QStringLiteral("/_IMPORTADO_") + info.fileName());
}

// Why a file could not be read, in the user's words.
QString motivoLeitura(const QFile& file) {
  switch (file.error()) {
    case QFileDevice::PermissionsError:
      return QStringLiteral("sem permissão de leitura");
    case QFileDevice::ReadError:
      return QStringLiteral("erro de leitura no disco (") + file.errorString() + ')';
    default:
      return QStringLiteral("o arquivo não pôde ser aberto (") + file.errorString() + ')';
  }
}

// The reason the file's content cannot be taken, empty when it can: unreadable, or no data packet (a
// damaged file must not replace a good stored document).
QString leConteudo(const QString& caminho, QByteArray& bytes) {
  QFile file(caminho);
  if (QFileInfo(caminho).isDir()) return QStringLiteral("é uma pasta, não um arquivo");
  if (!file.open(QIODevice::ReadOnly)) return motivoLeitura(file);
  bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return motivoLeitura(file);
  try {
    ClientDataSet prova;
    prova.loadFromBytes(bytes, caminho);
  } catch (const DataSetError& erro) {
    return QStringLiteral("o conteúdo não é um documento válido (") + erro.message() + ')';
  }
  return {};
}

// Leaves the file where it is and tells the user why it was not taken; the stored document stays in use.
void mantem(const QString& caminho, const QString& motivo) {
  ui::showMessage(QStringLiteral("O arquivo \"") + caminho + QStringLiteral("\" não foi importado: ") + motivo +
                      QStringLiteral(".\r\n\r\nEle foi mantido na pasta, sem alteração; continua valendo o "
                                     "conteúdo já guardado na base de dados."),
                  QStringLiteral("Atenção"), ui::Icon::Warning);
}

void importa(Tdm& dm, const QString& arquivo) {
  const QString caminho = config::nativePath(arquivo);
  if (!QFileInfo::exists(caminho)) return;
  QByteArray bytes;
  QString motivo = leConteudo(caminho, bytes);
  if (motivo.isEmpty()) motivo = grava(dm, nomeDocumento(arquivo), bytes);
  if (!motivo.isEmpty()) return mantem(caminho, motivo);
  aposenta(caminho);
}

// The stored document into `cds`; left as it was when nothing is stored.
void carregaGuardado(Tdm& dm, ClientDataSet& cds, const QString& arquivo) {
  QSqlQuery query = fb::exec(dm.Conexao(), QStringLiteral("SELECT ARQUIVO FROM XMLFORFILES WHERE NOMEARQUIVO = ?"),
                             {nomeDocumento(arquivo)});
  if (!query.next()) return;
  const QByteArray bytes = query.value(0).toByteArray();
  query.finish();
  cds.loadFromBytes(bytes, nomeDocumento(arquivo));
}

bool guardado(Tdm& dm, const QString& arquivo) {
  QSqlQuery query = fb::exec(dm.Conexao(), QStringLiteral("SELECT NOMEARQUIVO FROM XMLFORFILES WHERE NOMEARQUIVO = ?"),
                             {nomeDocumento(arquivo)});
  return query.next() && !query.value(0).toString().trimmed().isEmpty();
}

}  // namespace

QString nomeDocumento(const QString& arquivo) {
  return QFileInfo(config::nativePath(arquivo.toUpper())).fileName();
}

void LOAD_XML_DB(Tdm& dm, ClientDataSet& cds, const QString& arquivo) {
  importa(dm, arquivo);
  carregaGuardado(dm, cds, arquivo);
}

void SAVE_XML_DB(Tdm& dm, ClientDataSet& cds, const QString& arquivo) {
  if (!cds.isActive() || cds.recordCount() < 1) return;
  cds.mergeChangeLog();
  if (!grava(dm, nomeDocumento(arquivo), cds.saveToBytes()).isEmpty()) return;
  const QString caminho = config::nativePath(arquivo);
  if (QFileInfo::exists(caminho)) aposenta(caminho);
}

bool XML_DB_EXISTE(Tdm& dm, const QString& arquivo) {
  importa(dm, arquivo);
  return guardado(dm, arquivo);
}

void VerificaAssinatura(Tdm& dm, ClientDataSet& cds, const QString& CodEMP) {
  const QString arquivo = config::Retorna_Caminho(QStringLiteral("D")) + kAssinatura;
  importa(dm, arquivo);  // once: a file left in place is told about once
  if (!guardado(dm, arquivo) && !cds.isActive()) cds.createDataSet();
  carregaGuardado(dm, cds, arquivo);
  if (CodEMP.trimmed().isEmpty() || !cds.isActive()) return;
  bool ok = false;
  const int empresa = CodEMP.trimmed().toInt(&ok);
  if (!ok) throw ConversionError('\'' + CodEMP + QStringLiteral("' is not a valid integer value"));
  cds.setFilter(QStringLiteral(" COD_EMPRESA = '") + QString::number(empresa) + '\'');
  cds.setFiltered(true);
}

}  // namespace xmldb
