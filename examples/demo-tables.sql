-- What the messaging program owns in the embedded database: its request table and its
-- report column of the queue table. The program adds the queue table's other columns itself.
CREATE TABLE CV_Whatsapp_Gerar_PDF (Ordem INTEGER PRIMARY KEY AUTOINCREMENT, Ordem_Fila int,
  Data_Hora datetime, Data_Hora_Gerado datetime, Caminho_PDF varchar(100));
CREATE TABLE CV_Whatsapp_Fila (Ordem INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, ID_Relatorio int);
