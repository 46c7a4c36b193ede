-- The balance upkeep of MOV_EST_ARMAZENA: one row per (product, presentation,
-- location, lot, quality standard), moved by the triggers of the movement lines.
-- Written with CREATE OR ALTER so that the same script brings an existing
-- database up to date. The unique index SALDO_DO_ESTOQUE_UNIQ (keys.sql) is
-- what makes the row single whoever writes. The upkeep finds the row by the
-- five values with IS NOT DISTINCT FROM through IX_MOV_EST_ARMAZENA_CHAVE, the
-- index the readers use too; with empty lots stored as NULL, that search and the
-- unique key name the same row.
--
-- Key rules: NULL values are one key (a NULL standard matches a NULL standard;
-- -9 is a key of its own), and an empty or blank lot is stored as NULL, so
-- that an empty and a NULL lot are one balance.

CREATE OR ALTER EXCEPTION E_SALDO_EM_CRIACAO
  'lock conflict: another transaction is creating the same balance row and has not ended yet';

SET TERM ^ ;

CREATE OR ALTER TRIGGER MOV_EST_ARMAZENA_BI FOR MOV_EST_ARMAZENA
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID_EST_ARMAZENA IS NULL) THEN
    NEW.ID_EST_ARMAZENA = NEXT VALUE FOR GEN_MOV_EST_ARMAZENA;
  IF (NEW.NO_LOTE = '') THEN
    NEW.NO_LOTE = NULL;
END^

-- Moves the balance of one key by DELTA: updates the row first and inserts it
-- only when there is none. Concurrent writers of the same key are met here:
-- - another transaction inserted the key and has not committed: our insert
--   waits for it (as long as our transaction's lock timeout allows), then fails
--   as a duplicate once it commits, and the move is tried again as an update;
-- - another transaction updated the row: our update waits for it, then reports
--   an update conflict once it commits, and the update is tried again.
-- Three tries in all. A transaction that does not wait (or whose wait ran out)
-- gets the server's update conflict, or E_SALDO_EM_CRIACAO when the other
-- transaction's new row is still pending; both say "lock conflict".
-- Negative results are kept; a zero or NULL delta changes nothing.
CREATE OR ALTER PROCEDURE SP_MOVE_EST_ARMAZENA (
  P_ID_PRODUTO INTEGER,
  P_ID_APRES_PRODUTO INTEGER,
  P_ID_LOCAL_ARMAZENA INTEGER,
  P_NO_LOTE VARCHAR(20),
  P_ID_PADRAO_QUALIDADE INTEGER,
  P_DELTA NUMERIC(18,3))
AS
DECLARE VARIABLE V_TENTATIVA INTEGER = 0;
DECLARE VARIABLE V_FEITO SMALLINT = 0;
BEGIN
  IF (P_DELTA IS NULL OR P_DELTA = 0) THEN
    EXIT;
  IF (P_NO_LOTE = '') THEN
    P_NO_LOTE = NULL;
  WHILE (V_FEITO = 0) DO
  BEGIN
    V_TENTATIVA = V_TENTATIVA + 1;
    BEGIN
      UPDATE MOV_EST_ARMAZENA SET QT_EST_ARMAZENA = COALESCE(QT_EST_ARMAZENA, 0) + :P_DELTA
       WHERE ID_PRODUTO IS NOT DISTINCT FROM :P_ID_PRODUTO
         AND ID_APRES_PRODUTO IS NOT DISTINCT FROM :P_ID_APRES_PRODUTO
         AND ID_LOCAL_ARMAZENA IS NOT DISTINCT FROM :P_ID_LOCAL_ARMAZENA
         AND NO_LOTE IS NOT DISTINCT FROM :P_NO_LOTE
         AND ID_PADRAO_QUALIDADE IS NOT DISTINCT FROM :P_ID_PADRAO_QUALIDADE;
      IF (ROW_COUNT = 0) THEN
        INSERT INTO MOV_EST_ARMAZENA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE,
                                      ID_PADRAO_QUALIDADE, QT_EST_ARMAZENA)
        VALUES (:P_ID_PRODUTO, :P_ID_APRES_PRODUTO, :P_ID_LOCAL_ARMAZENA, :P_NO_LOTE,
                :P_ID_PADRAO_QUALIDADE, :P_DELTA);
      V_FEITO = 1;
      WHEN GDSCODE no_dup, GDSCODE unique_key_violation DO
      BEGIN
        IF (V_TENTATIVA >= 3) THEN
          EXCEPTION E_SALDO_EM_CRIACAO;
      END
      WHEN GDSCODE deadlock, GDSCODE update_conflict, GDSCODE lock_conflict DO
      BEGIN
        IF (V_TENTATIVA >= 3) THEN
          EXCEPTION;
      END
    END
  END
END^

CREATE OR ALTER TRIGGER MOV_ARMAZENA_PRO_AI FOR MOV_ARMAZENA_PRO
ACTIVE AFTER INSERT POSITION 0
AS
BEGIN
  EXECUTE PROCEDURE SP_MOVE_EST_ARMAZENA(NEW.ID_PRODUTO, NEW.ID_APRES_PRODUTO, NEW.ID_LOCAL_ARMAZENA,
    NEW.NO_LOTE, NEW.ID_PADRAO_QUALIDADE, NEW.QT_ARMAZENA_PRO * NEW.VL_FATOR_MOV);
END^

CREATE OR ALTER TRIGGER MOV_ARMAZENA_PRO_AU FOR MOV_ARMAZENA_PRO
ACTIVE AFTER UPDATE POSITION 0
AS
BEGIN
  -- The old share goes out, the new one comes in (possibly into another balance row).
  EXECUTE PROCEDURE SP_MOVE_EST_ARMAZENA(OLD.ID_PRODUTO, OLD.ID_APRES_PRODUTO, OLD.ID_LOCAL_ARMAZENA,
    OLD.NO_LOTE, OLD.ID_PADRAO_QUALIDADE, -(OLD.QT_ARMAZENA_PRO * OLD.VL_FATOR_MOV));
  EXECUTE PROCEDURE SP_MOVE_EST_ARMAZENA(NEW.ID_PRODUTO, NEW.ID_APRES_PRODUTO, NEW.ID_LOCAL_ARMAZENA,
    NEW.NO_LOTE, NEW.ID_PADRAO_QUALIDADE, NEW.QT_ARMAZENA_PRO * NEW.VL_FATOR_MOV);
END^

CREATE OR ALTER TRIGGER MOV_ARMAZENA_PRO_AD FOR MOV_ARMAZENA_PRO
ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
  EXECUTE PROCEDURE SP_MOVE_EST_ARMAZENA(OLD.ID_PRODUTO, OLD.ID_APRES_PRODUTO, OLD.ID_LOCAL_ARMAZENA,
    OLD.NO_LOTE, OLD.ID_PADRAO_QUALIDADE, -(OLD.QT_ARMAZENA_PRO * OLD.VL_FATOR_MOV));
END^

SET TERM ; ^
