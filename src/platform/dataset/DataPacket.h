#pragma once
#include <QByteArray>
#include <QString>

#include "platform/dataset/ClientDataSet.h"

// The XML data-packet format of client data sets:
//
//   <?xml version="1.0" encoding="UTF-8" standalone="yes"?>
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//   <FIELD attrname="CODIGO" fieldtype="string" WIDTH="30"/>...</FIELDS><PARAMS/></METADATA>
//   <ROWDATA><ROW CODIGO="4111"/>...</ROWDATA></DATAPACKET>
//
// Values are attributes of ROW; a null value is left out. A ROW may carry RowState (1 original of a
// modified row, 2 deleted, 4 inserted, 8 modified: holds the changed values, 64 detail changed).
namespace datapacket {

// Reads a whole packet. The text encoding is the declared one (UTF-8, UTF-16, Windows-1252,
// ISO-8859-1 and any other encoding Qt knows); without a declaration the bytes are UTF-8 when they are
// valid UTF-8 and single-byte Windows-1252 otherwise. Throws DataPacketError naming `source`, the line
// and the column for anything that is not a complete, well-formed packet of known field types.
DataSetContent read(const QByteArray& bytes, const QString& source);

// Writes a packet in UTF-8 as declared above (dates YYYYMMDD, date-times YYYYMMDDTHH:MM:SSmmm,
// booleans TRUE/FALSE, floats with "." as decimal point, blobs as hex digits).
QByteArray write(const ClientDataSet& dataSet, SaveOptions options);

// The packet's name and type for a field type ("string", "i4", "bin.hex"...) and its SUBTYPE.
QString typeName(const FieldDef& def);
QString subtypeName(const FieldDef& def);

}  // namespace datapacket
