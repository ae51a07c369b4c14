-- Neovim's own LSP client on a model with errors: diagnostics, completion and a definition.
-- Run by neovim_client_test.sh with GPSS_LSP_SERVER and GPSS_LSP_MODEL set.
local server = os.getenv('GPSS_LSP_SERVER')
local model = os.getenv('GPSS_LSP_MODEL')
local timeout = 20000 * tonumber(os.getenv('ZELVAR_TEST_TIME_SCALE') or '1')

local function fail(message)
  io.stderr:write('FAIL: ' .. message .. '\n')
  os.exit(1)
end

-- Models are code page 1251, as docs/editors.md sets it up.
vim.o.fileencodings = 'cp1251'
vim.cmd('edit ' .. vim.fn.fnameescape(model))
local buf = vim.api.nvim_get_current_buf()
if vim.bo[buf].fileencoding ~= 'cp1251' then
  fail('the model was not read as cp1251 but ' .. vim.bo[buf].fileencoding)
end

local id = vim.lsp.start_client({ name = 'gpss', cmd = { server }, root_dir = vim.fn.fnamemodify(model, ':h') })
if not id then
  fail('the server did not start')
end
vim.lsp.buf_attach_client(buf, id)

-- Diagnostics: each at its line and field (columns here are bytes of the UTF-8 buffer).
if not vim.wait(timeout, function() return #vim.diagnostic.get(buf) > 0 end, 20) then
  fail('no diagnostics')
end
local wanted = {
  { lnum = 2, col = 8, text = "неизвестная операция 'GENERATT'" },
  { lnum = 3, col = 11, text = "неизвестная операция 'GENERATT'" }, -- after three Cyrillic letters
  { lnum = 5, col = 18, text = "'NOWHERE'" },
}
local diagnostics = vim.diagnostic.get(buf)
if #diagnostics ~= #wanted then
  fail(#diagnostics .. ' diagnostics, not ' .. #wanted .. ': ' .. vim.inspect(diagnostics))
end
for _, w in ipairs(wanted) do
  local found = false
  for _, d in ipairs(diagnostics) do
    if d.lnum == w.lnum and d.col == w.col and d.message:find(w.text, 1, true) then
      found = true
    end
  end
  if not found then
    fail('no diagnostic at ' .. w.lnum .. ':' .. w.col .. ' saying ' .. w.text .. ': ' .. vim.inspect(diagnostics))
  end
end

local client = vim.lsp.get_client_by_id(id)
local function ask(method, line, character)
  local params = { textDocument = { uri = vim.uri_from_bufnr(buf) }, position = { line = line, character = character } }
  local response, err = client.request_sync(method, params, timeout, buf)
  if not response or response.err then
    fail(method .. ' failed: ' .. vim.inspect(err or (response and response.err)))
  end
  return response.result
end

local function labels(result)
  local items = result.items or result
  local out = {}
  for _, item in ipairs(items) do
    out[item.label] = true
  end
  return out
end

-- Completion of an operation word, and of a label as TRANSFER's operand.
if not labels(ask('textDocument/completion', 2, 11)).GENERATE then
  fail('GENERATE is not offered for "GEN"')
end
if not labels(ask('textDocument/completion', 4, 18)).AWAY then
  fail('the label AWAY is not offered as an operand')
end

-- Go to the definition of AWAY, as the editor's own command does.
local location = ask('textDocument/definition', 4, 19)
if location[1] then
  location = location[1]
end
vim.lsp.util.jump_to_location(location, client.offset_encoding or 'utf-16')
local cursor = vim.api.nvim_win_get_cursor(0)
if cursor[1] ~= 7 or cursor[2] ~= 0 then
  fail('the definition of AWAY is not line 7: ' .. vim.inspect(cursor))
end

io.stdout:write('neovim client: all passed\n')
vim.cmd('qa!')
