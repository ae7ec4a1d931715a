// The Model Context Protocol client library (its Streamable HTTP client)
// against the program's server: initialize, list the tools, call one, one
// that fails, an unknown one, and no way in without the token. Run by ctest as
//   node client.mjs <mcpserve program>
// Exits 77 (skipped) when the library is not installed here
// (scripts/install-deps installs it).
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

const skipped = 77;
const program = process.argv[2];
if (!program) {
  console.error('usage: node client.mjs <mcpserve program>');
  process.exit(2);
}

let Client, StreamableHTTPClientTransport;
try {
  ({ Client } = await import('@modelcontextprotocol/sdk/client/index.js'));
  ({ StreamableHTTPClientTransport } = await import('@modelcontextprotocol/sdk/client/streamableHttp.js'));
} catch (error) {
  console.log(`the client library is not installed (scripts/install-deps installs it): ${error.message}`);
  process.exit(skipped);
}

function check(condition, what) {
  if (!condition) throw new Error(what);
}

function startServer() {
  const child = spawn(program, [], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout });
    const timer = setTimeout(() => reject(new Error('mcpserve reported no port in time')), 60000);
    child.on('exit', (code) => reject(new Error(`mcpserve ended with ${code}`)));
    lines.on('line', (line) => {
      const match = /^mcpserve ready (\d+) (\S+)$/.exec(line);
      if (!match) return;
      clearTimeout(timer);
      resolve({ child, url: new URL(`http://127.0.0.1:${match[1]}/mcp`), token: match[2] });
    });
  });
}

async function connect(url, token) {
  const headers = token ? { Authorization: `Bearer ${token}` } : {};
  const client = new Client({ name: 'zuv-test-client', version: '1.0.0' });
  await client.connect(new StreamableHTTPClientTransport(url, { requestInit: { headers } }));
  return client;
}

const { child, url, token } = await startServer();
try {
  const client = await connect(url, token);
  check(client.getServerVersion()?.name === 'zuv-mcp', `server info: ${JSON.stringify(client.getServerVersion())}`);

  const { tools } = await client.listTools();
  check(JSON.stringify(tools.map((tool) => tool.name).sort()) === '["echo","failing"]',
        `tools: ${JSON.stringify(tools)}`);
  check(tools.every((tool) => tool.inputSchema?.type === 'object'), 'every tool has an object schema');

  const echoed = await client.callTool({ name: 'echo', arguments: { text: 'hello' } });
  check(!echoed.isError && echoed.content[0].text === 'echo:{"text":"hello"}', `echo: ${JSON.stringify(echoed)}`);

  const failed = await client.callTool({ name: 'failing', arguments: {} });
  check(failed.isError === true && failed.content[0].text === 'Error: boom', `failing: ${JSON.stringify(failed)}`);

  let unknown;
  try {
    await client.callTool({ name: 'nope', arguments: {} });
  } catch (error) {
    unknown = error;
  }
  check(unknown?.code === -32602 && /Unknown tool: nope/.test(unknown.message), `unknown tool: ${unknown}`);
  await client.ping();
  await client.close();

  let refused;
  try {
    await connect(url, null);
  } catch (error) {
    refused = error;
  }
  check(refused !== undefined, 'a client without the token is refused');
  console.log('the client library initialised, listed, called and was refused as expected');
} finally {
  child.kill();
}
